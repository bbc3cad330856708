package android.pay;

// Stands in for the phone shell's class: the game calls payjni and exitGame, the shell answers through the
// two natives. How it answers is chosen by the harness.
public final class PayZuno {
    public static final int ANSWER_OK = 0;
    public static final int ANSWER_FAIL = 1;
    public static final int ANSWER_NONE = 2;

    public static int answer = ANSWER_OK;
    // The int the shell sends with its answer; the game must not read it.
    public static int answerValue = 0;
    public static int lastPayId = -1;
    public static int payCalls = 0;
    public static int exitCalls = 0;

    private PayZuno() {}

    public static void payjni(int id) {
        lastPayId = id;
        payCalls++;
        if (answer == ANSWER_OK) payOK(answerValue);
        else if (answer == ANSWER_FAIL) payFail(answerValue);
    }

    public static void exitGame() {
        exitCalls++;
    }

    public static native void payOK(int value);
    public static native void payFail(int value);
}
