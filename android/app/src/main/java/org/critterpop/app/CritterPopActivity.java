package org.critterpop.app;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.pay.PayZuno;
import android.util.Log;

import org.libsdl.app.SDLActivity;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

// SDL's activity, running the game's library: SDL starts the library's SDL_main on a thread of its own, with the
// arguments below. The game reads its package from files, so the package that ships inside the APK is unpacked
// into the app's own storage, once per installed version, before SDL starts.
public class CritterPopActivity extends SDLActivity {
    private static final String TAG = "CritterPop";
    // The folder of the APK's assets that holds the app package (see app/build.gradle).
    private static final String PACKAGE_ASSETS = "package";
    private static final String STAMP = ".installed";

    @Override
    protected String[] getLibraries() {
        // SDL2 first, for its own natives; the game's library last: SDL runs the SDL_main of the last one. The
        // game library's other dependencies are found by the system linker.
        return new String[] {"SDL2", "critterpop"};
    }

    @Override
    protected String[] getArguments() {
        return new String[] {"--assets", packageDir().getPath(), "--data-dir", dataDir().getPath()};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        PayZuno.attach(this);
        unpackPackage();
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        PayZuno.detach(this);
        super.onDestroy();
    }

    private File packageDir() {
        return new File(getFilesDir(), PACKAGE_ASSETS);
    }

    private File dataDir() {
        return new File(getFilesDir(), "data");
    }

    // Unpacks into a fresh folder and swaps it in, so a kill half way leaves the old package or none, never half
    // of one. The player's data lives beside it and is never touched.
    private void unpackPackage() {
        String version = installedVersion();
        File target = packageDir();
        File stamp = new File(target, STAMP);
        if (version.equals(readStamp(stamp))) return;
        File fresh = new File(getFilesDir(), PACKAGE_ASSETS + ".new");
        try {
            deleteTree(fresh);
            copyAssets(getAssets(), PACKAGE_ASSETS, fresh);
            writeFile(new File(fresh, STAMP), version);
            deleteTree(target);
            if (!fresh.renameTo(target)) throw new IOException("cannot rename " + fresh + " to " + target);
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the app package: " + e.getMessage());
        }
    }

    private String installedVersion() {
        try {
            return Long.toString(getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime);
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    private static String readStamp(File stamp) {
        try (InputStream in = new FileInputStream(stamp)) {
            byte[] bytes = new byte[64];
            int length = in.read(bytes);
            return length > 0 ? new String(bytes, 0, length, "UTF-8") : "";
        } catch (IOException e) {
            return null;
        }
    }

    private static void writeFile(File file, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(file)) {
            out.write(text.getBytes("UTF-8"));
        }
    }

    private static void copyAssets(AssetManager assets, String path, File target) throws IOException {
        String[] names = assets.list(path);
        if (names == null || names.length == 0) {
            // A file: folders of the package are never empty.
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[65536];
                int read;
                while ((read = in.read(buffer)) > 0) out.write(buffer, 0, read);
            }
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot create " + target);
        for (String name : names) copyAssets(assets, path + "/" + name, new File(target, name));
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null)
            for (File child : children) deleteTree(child);
        file.delete();
    }
}
