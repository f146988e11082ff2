#pragma once
// Pictures as pixel buffers: 4 bytes R, G, B, A per pixel in memory order,
// rows top to bottom, stride = width. Files are always decoded to four
// channels (alpha 255 where the file has none, palettes expanded), no flip.
#include <stddef.h>
#include <stdint.h>

typedef struct image_t {
    uint32_t* pixels; // NULL for an empty image
    int32_t width;
    int32_t height;
} image_t;

// The largest picture accepted, as width x height pixels (one side may be
// longer if the other is shorter); ours are far smaller, and the header is
// checked before the decoder allocates anything.
enum { IMAGE_MAX_SIDE = 8192, IMAGE_MAX_PIXELS = IMAGE_MAX_SIDE * IMAGE_MAX_SIDE };

// Loads a PNG or TGA file; other formats are refused. A missing, damaged,
// too large or undecodable file logs one line with the file name and the
// reason and gives an empty image (0 x 0, no pixels), which every drawing
// routine treats as drawing nothing.
image_t image_load(const char* path);
// The same from bytes in memory; `name` only labels the log line.
image_t image_load_memory(const void* bytes, size_t size, const char* name);
// Releases the pixels (through stb_image's release call) and empties the record.
void image_free(image_t* image);

static inline int32_t image_is_empty(const image_t* image)
{
    return image->pixels == NULL || image->width <= 0 || image->height <= 0;
}

// The pixel at (x, y), or 0 outside the picture.
static inline uint32_t image_pixel(const image_t* image, int32_t x, int32_t y)
{
    if (image->pixels == NULL || x < 0 || y < 0 || x >= image->width || y >= image->height) {
        return 0;
    }
    return image->pixels[(size_t)y * (size_t)image->width + (size_t)x];
}
