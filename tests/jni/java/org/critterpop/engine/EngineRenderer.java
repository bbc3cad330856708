package org.critterpop.engine;

// Stands in for the phone shell's renderer: it starts the game once its surface exists.
public final class EngineRenderer {
    public native void nativeInit(int width, int height);
}
