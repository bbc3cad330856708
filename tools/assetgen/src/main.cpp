// assetgen: draws every picture of the app package, packs the sheets, writes the particle descriptions, the
// digit sets and the music loops, and renders a contact sheet for review.
//
//   assetgen --out PACKAGE_DIR [--data DATA_DIR] [--jobs N]
//   assetgen --music WAV_DIR
//   assetgen --effects DIR                            (the sound effects, as the package's WAV files)
//   assetgen --contact-sheet FILE.png [--data DATA_DIR]
//   assetgen --frame NAME FILE.png [--data DATA_DIR]   (one frame at full size, for review)
//   assetgen --icons THEME_DIR NAME   (the app icon as THEME_DIR/<n>x<n>/apps/NAME.png, 48 to 512 px)

#include "Art.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace art;

namespace {

// Missing parent folders are made first, so a caller may name a path in a folder that nothing has
// created yet.
void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f << text;
    // A failed open leaves the stream in a failed state and the insertion then does nothing, so
    // this one test reports that case too.
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
}

// The whole source is read into memory before writeText opens the target, so an unreadable source
// throws while the destination is still untouched.
void copyFile(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + from.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeText(to, text);
}

// Runs on the threads of runParallel. names and images stay parallel: images[i] is the picture of
// names[i], and packSheet gets both in that order.
PackedSheet buildSheet(const SheetDef& s)
{
    std::vector<std::string> names;
    std::vector<Image> images;
    for (const FrameDef& f : s.frames) {
        names.push_back(f.name);
        images.push_back(render(f));
    }
    // Compares each name with those before it, for three names (1,0), (2,0) and (2,1). The contact
    // sheet has no other check for duplicates, since the package-wide one runs only in
    // generatePackage.
    for (std::size_t i = 1; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (names[i] == names[j])
                throw std::runtime_error("frame " + names[i] + " drawn twice in " + s.plist);
    return packSheet(names, images);
}

// Runs jobs 0..n-1 on up to `jobs` threads; each job writes its own files, so the output does not depend on
// the order in which they finish.
void runParallel(int n, int jobs, const std::function<void(int)>& job)
{
    // The atomic increment hands each index to exactly one worker without a lock.
    std::atomic<int> next{0};
    std::mutex errMutex;
    std::string firstError;
    auto worker = [&] {
        // Every worker takes one index past the end before it stops: with n = 3 and two workers
        // the counter finishes at 5.
        for (int i = next++; i < n; i = next++) {
            // An exception that left a thread function would end the program, so it is caught
            // here. The other jobs still run, and the failure surfaces after the join.
            try {
                job(i);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errMutex);
                // The message kept is the first to be recorded in time, which need not belong to
                // the lowest job index.
                if (firstError.empty())
                    firstError = e.what();
            }
        }
        // Called on the worker's own thread after its last job, and that includes the calling
        // thread.
        releaseThreadFonts();
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works as well: jobs = 4 starts three
    // threads, and 1 or less starts none.
    for (int t = 1; t < std::max(1, jobs); ++t)
        threads.emplace_back(worker);
    worker();
    // The workers hold references to the locals above, so they must all end before this function
    // returns or throws. After the join firstError can be read without the lock.
    for (auto& t : threads)
        t.join();
    if (!firstError.empty())
        throw std::runtime_error(firstError);
}

// All definitions are built and their names checked before this function writes anything. A
// picture that fails makes runParallel throw, and then the texts and data files are not written.
void generatePackage(const fs::path& out, const fs::path& data, int jobs)
{
    Catalog cat = readCatalog(data.string());
    std::vector<SheetDef> sheets = allSheets(cat);
    std::vector<FileArt> files;
    addFiles(files);
    std::vector<TextFile> texts;
    addParticleDescriptions(texts);

    // Names must be unique across the whole package.
    std::map<std::string, std::string> seen;
    // seen maps a frame name to the plist that claimed it first. emplace leaves an existing entry
    // alone, so the message can still name the first sheet.
    for (const SheetDef& s : sheets)
        for (const FrameDef& f : s.frames)
            if (!seen.emplace(f.name, s.plist).second)
                throw std::runtime_error("frame " + f.name + " in both " + seen[f.name] + " and " + s.plist);

    int nSheets = int(sheets.size());
    // Sheets and single pictures share one index range: with 5 sheets and 3 files, jobs 0 to 4 are
    // sheets and job 5 is files[0].
    runParallel(nSheets + int(files.size()), jobs, [&](int i) {
        if (i < nSheets) {
            const SheetDef& s = sheets[std::size_t(i)];
            PackedSheet packed = buildSheet(s);
            // Several threads may ask for the same folder; create_directories does not treat an
            // existing one as an error.
            fs::create_directories((out / s.texture).parent_path());
            writePng(packed.texture, (out / s.texture).string());
            writeText(out / s.plist, sheetPlist(packed, s.textureFileName));
        } else {
            const FileArt& f = files[std::size_t(i - nSheets)];
            fs::create_directories((out / f.path).parent_path());
            writePng(render(f.def), (out / f.path).string());
        }
    });
    for (const TextFile& t : texts)
        writeText(out / t.path, t.text);
    copyFile(data / "GameProps.xml", out / "data/GameProps.xml");
    copyFile(data / "Coin.xml", out / "data/Coin.xml");
}

// Both loops come from the same function and differ only in its flag; the data folder is not
// needed.
void generateMusic(const fs::path& dir)
{
    fs::create_directories(dir);
    writeWav(synthLoop(false), 2, (dir / "Game_Back.wav").string());
    writeWav(synthLoop(true), 2, (dir / "Music_Back.wav").string());
}

// The effect's own name becomes the file name, so names must differ or a later effect would
// overwrite an earlier one.
void generateEffects(const fs::path& dir)
{
    fs::create_directories(dir);
    for (const SoundEffect& effect : synthEffects())
        writeWav(effect.samples, 1, (dir / (effect.name + ".wav")).string());
}

// Every frame of every sheet, read back out of its packed texture, on a labelled tile.
void contactSheet(const fs::path& file, const fs::path& data, int jobs)
{
    Catalog cat = readCatalog(data.string());
    std::vector<SheetDef> sheets = allSheets(cat);
    std::vector<PackedSheet> packed(sheets.size());
    // packed already has its full size, and each job assigns only its own element, so the threads
    // need no lock.
    runParallel(int(sheets.size()), jobs, [&](int i) { packed[std::size_t(i)] = buildSheet(sheets[std::size_t(i)]); });

    const int cols = 14, tile = 128, label = 22, header = 40;
    int height = 10;
    // Rows are rounded up: 15 frames give (15 + 13) / 14 = 2 rows, so that sheet takes 40 + 2 *
    // 150 = 340 pixels. The drawing loop must advance y by the same amounts or tiles would run off
    // the surface.
    for (const PackedSheet& p : packed)
        height += header + int((p.frames.size() + cols - 1) / cols) * (tile + label);
    Surface s(cols * tile, height);
    cairo_t* cr = s.cr;
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.2);
    cairo_paint(cr);
    double y = 10;
    for (std::size_t si = 0; si < packed.size(); ++si) {
        TextStyle hs;
        hs.size = 22;
        hs.stroke = hex(0x000000);
        hs.strokeWidth = 0;
        hs.shine = false;
        char title[256];
        std::snprintf(title, sizeof title, "%s  (%zu frames, %dx%d)", sheets[si].plist.c_str(),
                      packed[si].frames.size(), packed[si].texture.w, packed[si].texture.h);
        drawText(cr, title, cols * tile / 2.0, y + header / 2.0, hs);
        y += header;
        for (std::size_t k = 0; k < packed[si].frames.size(); ++k) {
            const Placement& p = packed[si].frames[k];
            // The division is done on integers before the conversion: frame 17 lands in column 3
            // of row 1, at tx = 384 and ty = y + 150.
            double tx = double(k % cols) * tile, ty = y + double(k / cols) * (tile + label);
            // Checkerboard so transparency shows.
            for (int cy = 0; cy < tile; cy += 16)
                for (int cx = 0; cx < tile; cx += 16) {
                    bool dark = ((cx + cy) / 16) % 2;
                    cairo_rectangle(cr, tx + cx, ty + cy, 16, 16);
                    cairo_set_source_rgb(cr, dark ? 0.72 : 0.82, dark ? 0.72 : 0.82, dark ? 0.76 : 0.86);
                    cairo_fill(cr);
                }
            // Cutting the frame out of the sheet, not rendering it again, makes a wrong placement
            // or rotation visible on the tile.
            Image img = extractFrame(packed[si], p);
            // Cairo sets the row stride, so rows are copied one by one and the code does not rely
            // on it being equal to the width times four.
            int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.w);
            std::vector<unsigned char> buf(std::size_t(stride) * std::size_t(img.h));
            for (int yy = 0; yy < img.h; ++yy)
                std::memcpy(buf.data() + std::size_t(yy) * std::size_t(stride), &img.px[std::size_t(yy) * std::size_t(img.w)],
                            std::size_t(img.w) * 4);
            // Cairo does not copy or own buf, so the surface has to be destroyed before buf goes
            // out of scope at the end of this pass.
            cairo_surface_t* fs_ =
                cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_ARGB32, img.w, img.h, stride);
            // Fits the frame with 4 pixels free on each side but enlarges by 1.5 at most: 256x64
            // is scaled by 120 / 256 = 0.47, while 20x20 grows only to 30x30.
            double sc = std::min(1.5, std::min((tile - 8.0) / img.w, (tile - 8.0) / img.h));
            // Save and restore confine the move and scale to the picture; the outline and label
            // below use sheet coordinates.
            cairo_save(cr);
            cairo_translate(cr, tx + (tile - img.w * sc) / 2, ty + (tile - img.h * sc) / 2);
            cairo_scale(cr, sc, sc);
            cairo_set_source_surface(cr, fs_, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(fs_);
            // The half-pixel offset centres the one-pixel line on a pixel row, which keeps it
            // sharp.
            cairo_rectangle(cr, tx + 0.5, ty + 0.5, tile - 1, tile + label - 1);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            TextStyle ls;
            ls.size = 10;
            ls.bold = false;
            ls.condensed = true;
            ls.strokeWidth = 0;
            ls.shine = false;
            drawText(cr, p.name + (p.rotated ? " (r)" : ""), tx + tile / 2.0, ty + tile + label / 2.0, ls, tile - 4);
        }
        y += double((packed[si].frames.size() + cols - 1) / cols) * (tile + label);
    }
    writePng(s.finish(), file.string());
}

// Searches the sheet definitions only, so pictures that come from addFiles are not found. The
// frame is rendered directly, without packing.
void oneFrame(const std::string& name, const fs::path& file, const fs::path& data)
{
    Catalog cat = readCatalog(data.string());
    for (const SheetDef& s : allSheets(cat))
        for (const FrameDef& f : s.frames)
            if (f.name == name) {
                writePng(render(f), file.string());
                return;
            }
    throw std::runtime_error("no frame named " + name);
}

// The sizes desktops look for in the hicolor theme.
void writeIcons(const fs::path& theme, const std::string& name)
{
    // The icon is drawn anew for each size, not scaled down from the largest.
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        fs::create_directories(theme / folder / "apps");
        writePng(drawIcon(size), (theme / folder / "apps" / (name + ".png")).string());
    }
}

const char* const kUsage = "usage: assetgen --out DIR [--data DIR] [--jobs N] | --music DIR | --effects DIR | "
                           "--contact-sheet FILE.png | --icons DIR NAME\n";

} // namespace

// The modes can be combined and run in the fixed order below, whatever their order on the command
// line. The exit code is 2 for a bad command line and 1 when a mode throws.
int main(int argc, char** argv)
{
    fs::path out, music, effects, contact, frameFile, iconTheme;
    std::string frameName, iconName;
#ifdef ASSETGEN_DEFAULT_DATA
    fs::path data = ASSETGEN_DEFAULT_DATA;
#else
    fs::path data = "assets/data";
#endif
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 16
    // becomes 8. The upper limit does not apply to --jobs.
    int jobs = int(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not parsed as an option afterwards.
        // Whatever follows is taken, even if it starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "assetgen: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = value();
        else if (a == "--data")
            data = value();
        else if (a == "--music")
            music = value();
        else if (a == "--effects")
            effects = value();
        else if (a == "--contact-sheet")
            contact = value();
        else if (a == "--frame") {
            frameName = value();
            frameFile = value();
        } else if (a == "--icons") {
            iconTheme = value();
            iconName = value();
        } else if (a == "--jobs")
            jobs = std::max(1, std::atoi(value().c_str()));
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // --data and --jobs only adjust other modes, so on their own they lead to the usage text.
    if (out.empty() && music.empty() && effects.empty() && contact.empty() && frameName.empty() &&
        iconTheme.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        if (!out.empty())
            generatePackage(out, data, jobs);
        if (!music.empty())
            generateMusic(music);
        if (!effects.empty())
            generateEffects(effects);
        if (!contact.empty())
            contactSheet(contact, data, jobs);
        if (!frameName.empty())
            oneFrame(frameName, frameFile, data);
        if (!iconTheme.empty())
            writeIcons(iconTheme, iconName);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        releaseFonts();
        return 1;
    }
    releaseFonts();
    return 0;
}
