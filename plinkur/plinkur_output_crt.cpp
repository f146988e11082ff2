// CRT build: every frame tripled to 960 x 600 and drawn through the fixed CRT
// emulator inside a period television set.
#include "display/crtsim_fixed.h"
#include "display/frame_image.h"
#include "plinkur/plinkur.h"
#include "plinkur/plinkur_draw.h"

enum { PLINKUR_OUT_W = PLINKUR_WIDTH * 3, PLINKUR_OUT_H = PLINKUR_HEIGHT * 3 };

static uint32_t plinkur_output_image[PLINKUR_OUT_W * PLINKUR_OUT_H];
static crtsim_fixed_t* plinkur_crt;

void plinkur_output_open(host_t*)
{
    plinkur_crt = crtsim_fixed_create();
    if (plinkur_crt)
        crtsim_fixed_set_frame_image(plinkur_crt, crtsim_frame_raw_image(), CRTSIM_FRAME_SIZE, CRTSIM_FRAME_SIZE);
    else
        host_log(HOST_LOG_WARNING, "CRT emulation unavailable, presenting plainly");
}

void plinkur_output_close(void)
{
    if (plinkur_crt)
        crtsim_fixed_destroy(plinkur_crt);
    plinkur_crt = nullptr;
}

void plinkur_output_present(host_t* host, const uint32_t* screen)
{
    if (!plinkur_crt) {
        host_present(host, screen, PLINKUR_WIDTH, PLINKUR_HEIGHT, 0xFFFFFF, 0x000000);
        return;
    }
    // Each pixel becomes a 3 x 3 block, so the tube's blur and mask have
    // room to work within one pixel.
    for (int32_t y = 0; y < PLINKUR_HEIGHT; ++y) {
        const uint32_t* src = screen + y * PLINKUR_WIDTH;
        uint32_t* row = plinkur_output_image + (size_t)y * 3 * PLINKUR_OUT_W;
        for (int32_t x = 0; x < PLINKUR_WIDTH; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = src[x];
        for (int32_t copy = 1; copy < 3; ++copy)
            for (int32_t x = 0; x < PLINKUR_OUT_W; ++x)
                row[copy * PLINKUR_OUT_W + x] = row[x];
    }
    crtsim_fixed_render(plinkur_crt, 0, plinkur_output_image, PLINKUR_OUT_W, PLINKUR_OUT_H, 0xFFFFFF, 0x000000, 1.0f);
    host_present(host, nullptr, 0, 0, 0, 0);
}
