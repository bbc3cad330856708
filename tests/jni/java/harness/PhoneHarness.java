package harness;

import android.pay.PayZuno;

import java.util.Arrays;

// Loads the shipped phone library into a real VM and starts the game as SDL's activity would: SDL_main on a
// thread of its own, with the activity's arguments. It prints what the game asked of the phone shell when the
// game has ended. Arguments: the library, the shim library, then SDL_main's arguments.
public final class PhoneHarness {
    private PhoneHarness() {}

    public static void main(String[] args) throws InterruptedException {
        System.load(args[0]);
        System.load(args[1]);
        String[] mainArguments = Arrays.copyOfRange(args, 2, args.length);
        int[] status = {-1};
        Thread sdl = new Thread(() -> status[0] = SdlActivityShim.runMain(args[0], "SDL_main", mainArguments),
                                "SDLThread");
        sdl.start();
        sdl.join();
        System.out.println("phone harness: SDL_main returned " + status[0] + "; payjni called " + PayZuno.payCalls
                           + " time(s), last for pack " + PayZuno.lastPayId + "; exitGame called "
                           + PayZuno.exitCalls + " time(s)");
        System.exit(status[0] == 0 ? 0 : 1);
    }
}
