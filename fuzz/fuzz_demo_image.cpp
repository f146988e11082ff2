// The demo's pictures: decoded as the demo decodes its resources, then drawn
// as the zooming logo and the slideshow photo through a run of scene frames.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "demo/demo_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static demo_scene_t* scene = NULL;
    if (!scene) {
        scene = (demo_scene_t*)calloc(1, sizeof *scene);
        demo_scene_setup(scene); // no resources linked: every picture starts empty
        scene->delay = -1.0f;    // the slideshow fades in at once
    }
    demo_image_t image = demo_decode_image(data, (uint32_t)(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), 127);
    if (!image.pixels)
        return 0;
    scene->logo = image;
    scene->photos[scene->picture] = image;
    // Every frame maps the whole picture onto the logo's rectangle.
    for (int i = 0; i < 4; i++)
        demo_scene_frame(scene);
    scene->logo = demo_image_t {NULL, 0, 0, -1};
    memset(scene->photos, 0, sizeof scene->photos);
    demo_free_image(&image);
    return 0;
}
