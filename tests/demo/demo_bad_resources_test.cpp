// The demo with each of its resources missing, empty, cut short and of a
// wrong size: every damaged resource is named in exactly one log line, the
// title and the scene's frames go on (the sanitizers watch every read), the
// title ends after its frames and the scene on Space.
//
// The program finds its resources through host_data_resource; this test
// defines that function itself, over bytes it reads from the generated
// resource files and damages, so no resource table is linked in and the
// demo decodes exactly what the test hands it.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo/demo_output.h"
#include "demo/demo_resource_ids.h"
#include "demo/demo_scene.h"
#include "host/host_resource.h"
#include "tests/common/test_log.h"
#include "ym/ym5_write.h"

namespace {

// What host_data_resource hands out; an id not in the map is missing.
std::map<int32_t, std::vector<uint8_t>> handed_out;

} // namespace

const uint8_t* host_data_resource(int32_t id, uint32_t* size)
{
    const auto found = handed_out.find(id);
    if (found == handed_out.end()) {
        *size = 0;
        return nullptr;
    }
    *size = (uint32_t)found->second.size();
    // An empty resource still has an address, as a linked empty file would.
    static const uint8_t nothing = 0;
    return found->second.empty() ? &nothing : found->second.data();
}

namespace {

enum damage_kind { MISSING, EMPTY, CUT_IN_HEADER, CUT_IN_HALF, WRONG_SIZE, DAMAGE_KINDS };
const char* const damage_names[DAMAGE_KINDS] = {"missing", "empty", "cut to its first 40 bytes",
                                                "cut to half its length", "of a wrong size"};

typedef std::function<std::vector<uint8_t>()> bytes_maker;

void append(void* bytes, void* data, int size)
{
    ((std::vector<uint8_t>*)bytes)
        ->insert(((std::vector<uint8_t>*)bytes)->end(), (uint8_t*)data, (uint8_t*)data + size);
}

bytes_maker png(int32_t width, int32_t height)
{
    return [=] {
        std::vector<uint32_t> pixels((size_t)width * (size_t)height, 0xFF4080C0u);
        std::vector<uint8_t> bytes;
        stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4);
        return bytes;
    };
}

// A tune of one register frame, a valid YM file of another length.
std::vector<uint8_t> one_frame_tune()
{
    const uint8_t frame[16] = {0x1C, 0x01, 0, 0, 0, 0, 0, 0x3E, 0x0F, 0, 0, 0, 0, 0xFF, 0, 0};
    size_t size = 0;
    uint8_t* tune = ym5_write(frame, 1, 50, 2000000, 0, "", "", "", &size);
    std::vector<uint8_t> bytes(tune, tune + size);
    ym_free(tune);
    return bytes;
}

struct bad_resource {
    int32_t id;
    const char* file;  // in the generated resource folder
    const char* named; // how the log names it
    bytes_maker wrong; // a resource of the right format and another size; none when it has no size
    uint32_t quiet;    // bits of the damage kinds the demo cannot tell from a good resource
};

const uint32_t text_quiet = 1u << CUT_IN_HEADER | 1u << CUT_IN_HALF; // a cut text is a shorter text

const std::vector<bad_resource> resources = {
    {DEMO_RES_LOGO, "127.png", "Demo picture 127:", png(16, 16), 0},
    {DEMO_RES_TITLE, "141.png", "Demo picture 141:", png(16, 16), 0},
    {DEMO_RES_SCROLL_TEXT, "181.txt", "Demo scroll text 181:", nullptr, text_quiet},
    {DEMO_RES_FONT, "183.png", "Demo picture 183:", png(16, 16), 0},
    {DEMO_RES_BUBBLE_SMALL, "198.png", "Demo picture 198:", png(35, 35), 0},
    {DEMO_RES_BUBBLE_MIDDLE, "199.png", "Demo picture 199:", png(16, 16), 0},
    {DEMO_RES_BUBBLE_LARGE, "201.png", "Demo picture 201:", png(18, 18), 0},
    // The tune loops, whatever its length.
    {DEMO_RES_MUSIC, "217.lzh", "Demo music 217:", one_frame_tune, 1u << WRONG_SIZE},
    {DEMO_RES_PHOTO_0, "220.png", "Demo picture 220:", png(16, 16), 0},
    {DEMO_RES_PHOTO_1, "225.png", "Demo picture 225:", png(320, 200), 0},
    {DEMO_RES_PHOTO_2, "226.png", "Demo picture 226:", png(16, 16), 0},
    {DEMO_RES_PHOTO_3, "227.png", "Demo picture 227:", png(16, 16), 0},
    {DEMO_RES_PHOTO_4, "228.png", "Demo picture 228:", png(16, 16), 0},
    {DEMO_RES_PHOTO_5, "229.png", "Demo picture 229:", png(16, 16), 0},
    {DEMO_RES_BACKGROUND, "233.png", "Demo picture 233:", png(640, 400), 0},
};

std::vector<uint8_t> generated(const char* file)
{
    const std::string path = std::string(DEMO_TEST_RESOURCES) + "/" + file;
    std::error_code error;
    std::vector<uint8_t> bytes(std::filesystem::file_size(path, error));
    std::ifstream in(path, std::ios::binary);
    in.read((char*)bytes.data(), (std::streamsize)bytes.size());
    return bytes;
}

void hand_out(const bad_resource& resource, damage_kind kind)
{
    std::vector<uint8_t> bytes = generated(resource.file);
    switch (kind) {
    case MISSING:
        handed_out.erase(resource.id);
        return;
    case EMPTY:
        bytes.clear();
        break;
    case CUT_IN_HEADER:
        bytes.resize(40);
        break;
    case CUT_IN_HALF:
        bytes.resize(bytes.size() / 2);
        break;
    default:
        if (resource.wrong)
            bytes = resource.wrong();
        break;
    }
    handed_out[resource.id] = bytes;
}

int32_t expected_lines(const bad_resource& resource, damage_kind kind)
{
    const bool applies = kind != WRONG_SIZE || resource.wrong;
    return applies && !(resource.quiet & 1u << kind) ? 1 : 0;
}

int32_t presented;

// Stands in for demo_present: the fade moves on as it does there.
void count_present()
{
    presented += 1;
    demo_fade_step(&demo_fade);
}

void scene_frame(demo_scene_t* scene, std::vector<int16_t>& sound)
{
    demo_sound_callback(sound.data(), (int32_t)sound.size() / 2, nullptr);
    demo_fade_step(&demo_fade);
    demo_scene_frame(scene);
}

// demo_proc's course without a window: the title, then the scene with its
// music until Space has faded it out. The bubbles start in view and every
// photo takes a frame at full strength, so every picture is drawn.
void demo_run()
{
    demo_rand_reset();
    memset(demo_keys, 0, sizeof demo_keys);
    presented = 0;
    demo_title_show(count_present);
    EXPECT_EQ(presented, 420) << "the title holds 360 frames and fades out in 60";

    demo_scene_t* scene = (demo_scene_t*)calloc(1, sizeof(demo_scene_t));
    host_t* host = (host_t*)calloc(1, sizeof(host_t)); // no sound device: the callback is called here
    demo_host = host;
    demo_scene_setup(scene);
    demo_music_start();
    std::vector<int16_t> sound(2 * 735);
    for (demo_bubble_t& bubble : scene->bubbles)
        bubble.y = 100.0f;
    for (int32_t photo = 0; photo < 6; photo++) {
        scene->picture = photo;
        scene->delay = -1.0f;
        scene->phase = 2.0f;
        scene_frame(scene, sound);
    }
    for (int32_t frame = 0; frame < 40; frame++)
        scene_frame(scene, sound);
    demo_keys[HOST_KEY_SPACE] = 1;
    int32_t frames = 0;
    for (; frames < 120 && !(scene->leaving && demo_fade.counter >= demo_fade.length); frames++) {
        scene_frame(scene, sound);
        demo_keys[HOST_KEY_SPACE] = 0;
    }
    EXPECT_EQ(frames, 61) << "Space fades the scene out in 60 frames";
    demo_music_stop();
    demo_host = nullptr;
    free(host);
    demo_scene_release(scene);
    free(scene);
}

void hand_out_all()
{
    handed_out.clear();
    for (const bad_resource& resource : resources)
        handed_out[resource.id] = generated(resource.file);
}

TEST(DemoBadResources, TheGeneratedResourcesRunWithoutAWord)
{
    hand_out_all();
    test_log log;
    demo_run();
    EXPECT_EQ(log.all(), "");
}

// The demo decodes every resource whatever the others hold: each run damages
// them all, each its own way, and a run for every kind gives each every kind.
TEST(DemoBadResources, EachDamagedResourceIsNamedOnceAndTheDemoGoesOn)
{
    for (int32_t shift = 0; shift < DAMAGE_KINDS; shift++) {
        hand_out_all();
        for (size_t i = 0; i < resources.size(); i++)
            hand_out(resources[i], (damage_kind)((i + shift) % DAMAGE_KINDS));
        test_log log;
        demo_run();
        for (size_t i = 0; i < resources.size(); i++) {
            const damage_kind kind = (damage_kind)((i + shift) % DAMAGE_KINDS);
            EXPECT_EQ(log.count(resources[i].named), expected_lines(resources[i], kind))
                << resources[i].file << " " << damage_names[kind] << "; the log:\n"
                << log.all();
        }
    }
    handed_out.clear();
}

} // namespace
