import android.pay.PayZuno;
import org.critterpop.engine.EngineRenderer;

// Loads the game's native library into a real VM and drives a purchase and an exit through it.
// Arguments: the library to load, a scratch folder for the settings file, the app package.
public final class PayZunoHarness {
    private static int failures = 0;

    private static native void prepare(String writableDir, String packageDir);
    private static native void startPurchase(int id);
    private static native void setCoins(int coins);
    private static native int coins();
    private static native void requestExit();
    private static native boolean gameStarted();
    private static native float frameWidth();
    private static native void runFrames(int frames);

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) {
        System.load(args[0]);
        prepare(args[1], args[2]);
        check(coins() == 300, "the run starts with 300 coins, got " + coins());

        // The answer carries 3, the purchase was started for pack 1: 300 coins, not 1000.
        PayZuno.answer = PayZuno.ANSWER_OK;
        PayZuno.answerValue = 3;
        startPurchase(1);
        check(PayZuno.lastPayId == 1, "payjni gets the pack id, got " + PayZuno.lastPayId);
        check(coins() == 600, "pack 1 grants 300 coins, have " + coins());

        PayZuno.answer = PayZuno.ANSWER_FAIL;
        startPurchase(2);
        check(PayZuno.payCalls == 2, "the second purchase reaches the shell");
        check(coins() == 600, "a failed purchase changes nothing, have " + coins());

        PayZuno.answer = PayZuno.ANSWER_OK;
        setCoins(100);
        startPurchase(6);
        check(coins() == 100 + 999999999, "pack 6 grants 999999999 coins, have " + coins());
        startPurchase(6);
        startPurchase(6);
        check(coins() == Integer.MAX_VALUE, "the count stops at the largest int, have " + coins());

        setCoins(10);
        startPurchase(9);
        check(PayZuno.lastPayId == 9, "an unknown pack still reaches the shell");
        check(coins() == 10, "an unknown pack grants nothing, have " + coins());

        // The surface comes first: the game starts once, at the first size the shell reports.
        EngineRenderer renderer = new EngineRenderer();
        check(!gameStarted(), "no game before the renderer starts");
        renderer.nativeInit(1080, 1920);
        check(gameStarted(), "the renderer's start creates the game");
        renderer.nativeInit(720, 1280);
        check(frameWidth() == 1080f, "a second start changes nothing, frame width " + frameWidth());
        runFrames(3);

        requestExit();
        check(PayZuno.exitCalls == 1, "exitGame reaches the shell once, got " + PayZuno.exitCalls);

        if (failures != 0) System.exit(1);
        System.out.println("jni harness: all checks passed");
    }
}
