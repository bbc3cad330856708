// The app's icon, for the desktop's icon theme: a rabbit in its bubble on a sky tile with a meadow.

#include "Art.h"

namespace art {

Image drawIcon(int size)
{
    Surface s(size, size);
    cairo_t* cr = s.cr;
    // Drawn on a 64-unit square whatever the size, so every size shows the same picture.
    cairo_scale(cr, size / 64.0, size / 64.0);
    roundRect(cr, 2, 2, 60, 60, 13);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillVertical(cr, hex(0x7cc8ff), hex(0xd8f0ff), 2, 62);
    cairo_new_path(cr);
    ellipse(cr, 32, 70, 46, 20);
    fillVertical(cr, hex(0x8fd46a), hex(0x4fa83a), 50, 62);
    cairo_new_path(cr);
    cairo_restore(cr);
    roundRect(cr, 2, 2, 60, 60, 13);
    outline(cr, hex(0x2f6fb0), 1.5, 0.9);
    shadow(cr, 32, 57, 16, 3);
    drawAnimal(cr, Rabbit, 32, 36, 0.78, Smile, 0);
    drawShell(cr, 32, 35, 21);
    sparkle(cr, 12, 13, 4);
    sparkle(cr, 53, 20, 2.5);
    return s.finish();
}

} // namespace art
