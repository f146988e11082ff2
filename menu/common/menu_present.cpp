/*
 * Creates the emulators with their television frames and sends each picture either through an
 * emulator or straight to the host. menu_stage_open collects a pacer and at most one emulator in a
 * menu_stage_t, whose null pointers mean "not there"; presenting and closing choose their path by
 * them. A screen without an emulator so runs through the same calls as one with it.
 */
#include "menu/common/menu_present.h"

#include "display/frame_image.h"

// One buffer for the process: the pointer in a stage stays valid without being freed, and a later
// decode overwrites what it points to.
static uint32_t menu_frame_image[CRTSIM_FRAME_PIXELS];

const uint32_t* menu_frame_image_decode(void)
{
    crtsim_decode_frame_image(menu_frame_image);
    return menu_frame_image;
}

crtsim_t* menu_crt_create(const uint32_t* frame_image)
{
    crtsim_t* crt = crtsim_create();
    if (crt)
        crtsim_set_frame_image(crt, frame_image, CRTSIM_FRAME_SIZE, CRTSIM_FRAME_SIZE);
    return crt;
}

crtsim_fixed_t* menu_crt_fixed_create(void)
{
    crtsim_fixed_t* crt = crtsim_fixed_create();
    if (crt)
        crtsim_fixed_set_frame_image(crt, crtsim_frame_raw_image(), CRTSIM_FRAME_SIZE, CRTSIM_FRAME_SIZE);
    return crt;
}

void menu_present(host_t* host, crtsim_t* crt, const uint32_t* pixels, int32_t width, int32_t height)
{
    // With an emulator the picture goes to crtsim_render, and host_present gets null in place of
    // the pixels.
    if (crt) {
        crtsim_render(crt, 0, pixels, width, height, MENU_MODULATE, MENU_CRT_CLEAR, 0.0f);
        host_present(host, nullptr, width, height, MENU_MODULATE, 0);
    } else {
        host_present(host, pixels, width, height, MENU_MODULATE, 0);
    }
}

void menu_present_fixed(host_t* host, crtsim_fixed_t* crt, const uint32_t* pixels, int32_t width, int32_t height,
                        float width_scale)
{
    if (crt) {
        crtsim_fixed_render(crt, 0, pixels, width, height, MENU_MODULATE, MENU_CRT_CLEAR, width_scale);
        host_present(host, nullptr, width, height, MENU_MODULATE, 0);
    } else {
        host_present(host, pixels, width, height, MENU_MODULATE, 0);
    }
}

void menu_crt_warm_up(host_t* host, crtsim_t* crt, const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!crt)
        return;
    for (int32_t i = 0; i < MENU_WARM_UP_FRAMES; i++) {
        crtsim_render(crt, 0, pixels, width, height, 0xFFFFFFFF, MENU_CRT_CLEAR, 0.0f);
        host_present(host, nullptr, width, height, MENU_MODULATE, 0);
    }
    crtsim_prepare(crt, pixels, width, height);
}

void menu_stage_prepare(const menu_stage_t* stage, const uint32_t* pixels, int32_t width, int32_t height)
{
    // Neither pointer is tested, and menu_stage_open sets at most one of them, so both prepare
    // functions are relied on to accept null.
    crtsim_prepare(stage->crt, pixels, width, height);
    crtsim_fixed_prepare(stage->crt_fixed, pixels, width, height);
}

void menu_hide_pointer(host_t* host)
{
    const uint32_t transparent = 0;
    host_set_pointer_image(host, 1, 1, &transparent, 0, 0);
}

bool menu_stage_open(menu_stage_t* stage, host_t* host, menu_emulator_kind kind, const char* screen)
{
    *stage = {};
    // The pacer comes first: if it fails, no emulator exists yet that would have to be destroyed.
    stage->pacer = frame_pacer_create();
    if (!stage->pacer) {
        host_logf(HOST_LOG_ERROR, "%s: no frame timer", screen);
        return false;
    }
    frame_pacer_set_rate(stage->pacer, 60);
    // A failed creation leaves the pointer null and is no error here; the function still returns
    // true.
    if (kind == MENU_EMULATOR) {
        stage->frame_image = menu_frame_image_decode();
        stage->crt = menu_crt_create(stage->frame_image);
    } else if (kind == MENU_EMULATOR_FIXED)
        stage->crt_fixed = menu_crt_fixed_create();
    host_yield(host);
    return true;
}

// The frame image is not released, as it belongs to the static buffer above.
void menu_stage_close(menu_stage_t* stage)
{
    if (stage->crt)
        crtsim_destroy(stage->crt);
    if (stage->crt_fixed)
        crtsim_fixed_destroy(stage->crt_fixed);
    frame_pacer_destroy(stage->pacer);
    *stage = {};
}
