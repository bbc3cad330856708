package android.pay;

import android.app.Activity;
import android.util.Log;

import java.util.concurrent.atomic.AtomicBoolean;

// The phone shell's side of the game's platform bridge. The game calls payjni (sell coin pack `id`) and exitGame
// on its own thread; the answer to a purchase comes back through the library's payOK or payFail, from any thread.
// The class and method names are fixed by the game library.
public final class PayZuno {
    private static final String TAG = "PayZuno";

    // The app's payment service: sells coin pack `id` (0 to 6, the rows of the store's coin page) and answers
    // once through `result`. Called on the UI thread.
    public interface Service {
        void buy(Activity activity, int id, Result result);
    }

    public interface Result {
        void succeeded();
        void failed();
    }

    private static volatile Activity sActivity;
    private static volatile Service sService;

    private PayZuno() {}

    public static void attach(Activity activity) {
        sActivity = activity;
    }

    public static void detach(Activity activity) {
        if (sActivity == activity) sActivity = null;
    }

    // Installs the payment service. Without one, every purchase fails: coins are never given away.
    public static void setService(Service service) {
        sService = service;
    }

    public static void payjni(final int id) {
        final Activity activity = sActivity;
        final Service service = sService;
        if (activity == null || service == null) {
            Log.w(TAG, "no payment service: coin pack " + id + " cannot be sold");
            payFail(id);
            return;
        }
        activity.runOnUiThread(() -> service.buy(activity, id, new Result() {
            // One purchase, one answer, however often the service reports.
            private final AtomicBoolean answered = new AtomicBoolean(false);

            @Override
            public void succeeded() {
                if (answered.compareAndSet(false, true)) payOK(id);
            }

            @Override
            public void failed() {
                if (answered.compareAndSet(false, true)) payFail(id);
            }
        }));
    }

    // The title screen's exit: the activity finishes, and SDL's activity then tells the game to quit, which
    // saves on its way out.
    public static void exitGame() {
        final Activity activity = sActivity;
        if (activity != null) activity.runOnUiThread(activity::finish);
    }

    public static native void payOK(int value);
    public static native void payFail(int value);
}
