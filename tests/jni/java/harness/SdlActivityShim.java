package harness;

// What SDL's activity does on a phone, for a desktop JVM: it runs a library's SDL_main on a thread of its own and
// asks it to quit when the activity finishes. The natives live in the test's shim library.
public final class SdlActivityShim {
    private SdlActivityShim() {}

    public static native int runMain(String library, String function, String[] arguments);
    public static native void quit();
}
