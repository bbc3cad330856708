package android.pay;

import harness.SdlActivityShim;

// Stands in for the phone shell's payment class: the game calls payjni and exitGame on its own thread; the
// payment service answers later, from a thread of its own, through the library's payOK.
public final class PayZuno {
    // The int the shell sends with its answer; the game must not read it (pack 1 grants 300, not pack 3's 1000).
    public static final int ANSWER_VALUE = 3;

    public static volatile int lastPayId = -1;
    public static volatile int payCalls = 0;
    public static volatile int exitCalls = 0;

    private PayZuno() {}

    public static void payjni(int id) {
        lastPayId = id;
        payCalls++;
        Thread service = new Thread(() -> {
            try {
                Thread.sleep(300);
            } catch (InterruptedException e) {
                return;
            }
            payOK(ANSWER_VALUE);
        }, "payment-service");
        service.start();
    }

    // The phone shell finishes its activity, and SDL's activity then tells the game to quit.
    public static void exitGame() {
        exitCalls++;
        SdlActivityShim.quit();
    }

    public static native void payOK(int value);
    public static native void payFail(int value);
}
