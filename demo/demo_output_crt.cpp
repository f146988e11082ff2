// CRT build: every frame tripled to 960 x 600 and drawn through the fixed CRT
// emulator inside a period television set.
#include <string.h>

#include "demo/demo_output.h"
#include "display/crtsim_fixed.h"
#include "display/frame_image.h"

enum { DEMO_OUT_W = DEMO_WIDTH * 3, DEMO_OUT_H = DEMO_HEIGHT * 3 };

static uint32_t demo_output_image[DEMO_OUT_W * DEMO_OUT_H];
static crtsim_fixed_t* demo_crt;

void demo_output_open(host_t*)
{
    demo_crt = crtsim_fixed_create();
    if (demo_crt)
        crtsim_fixed_set_frame_image(demo_crt, crtsim_frame_raw_image(), CRTSIM_FRAME_SIZE, CRTSIM_FRAME_SIZE);
    else
        host_log(HOST_LOG_WARNING, "CRT emulation unavailable, presenting plainly");
}

void demo_output_close(void)
{
    if (demo_crt)
        crtsim_fixed_destroy(demo_crt);
    demo_crt = nullptr;
}

void demo_output_present(host_t* host, const uint32_t* screen, uint32_t modulate)
{
    if (!demo_crt) {
        host_present(host, screen, DEMO_WIDTH, DEMO_HEIGHT, modulate, 0x000000);
        return;
    }
    demo_triple(screen, demo_output_image);
    // The CRT renders even while minimized; host_present swaps only when not.
    crtsim_fixed_render(demo_crt, 0, demo_output_image, DEMO_OUT_W, DEMO_OUT_H, modulate, 0x000000, 1.0f);
    host_present(host, nullptr, 0, 0, 0, 0);
}
