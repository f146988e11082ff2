// The sound stream against a fake looping buffer whose play position the
// test moves by hand. Each move raises the buffer's notification the way a
// device would; the test then waits for the fill attempt to finish.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <mutex>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

struct fake_buffer_t {
    int32_t frames = 0;
    std::vector<int16_t> memory;
    sys_signal_t* at_start = nullptr;
    sys_signal_t* at_middle = nullptr;
    volatile int32_t position = 0; // bytes
    volatile int32_t playing = 0;
    int32_t released = 0;
};

struct fake_device_t {
    int32_t open_result = HOST_SOUND_DEVICE_OK;
    int32_t device_token = 0;
    int32_t device_releases = 0;
    int32_t fail_create = 0;
    std::vector<fake_buffer_t*> buffers;
    std::vector<int32_t> volumes;
    int32_t play_calls = 0;
    // Set by the test before a move; read on the mixing thread.
    volatile int32_t lost_locks = 0; // how many locks report a lost buffer
    volatile int32_t fail_lock = 0;
    volatile int32_t fail_unlock = 0;
    volatile int32_t split_lock = 0; // hand out the range as two areas
    volatile int32_t lock_calls = 0;
    volatile int32_t restore_calls = 0;
    sys_signal_t attempt_done; // raised at the end of every fill attempt
    // Play positions (frames) the next position reads answer, in order,
    // before they go back to the buffer's own; set before the stream opens.
    std::vector<int32_t> scripted_reads;
    volatile int32_t reads = 0;
    sys_signal_t read_done; // raised after every position read
    // Releases in the order they happened, each also written to standard
    // error when `report` is set (a death test's child has no other way out).
    std::vector<std::string> releases;
    int32_t report = 0;
    // When set, the device's release waits for it: a sound server that does
    // not answer.
    sys_signal_t* hold_release = nullptr;
};

fake_device_t* fake;
// Raised by a held release as its very last step; it outlives the fake.
sys_signal_t held_release_returned;

void note_release(const char* what)
{
    fake->releases.push_back(what);
    if (fake->report) {
        fprintf(stderr, "%s released\n", what);
        fflush(stderr);
    }
}

int32_t fake_device_open(host_t*, void** device)
{
    *device = fake->open_result == HOST_SOUND_DEVICE_OK ? &fake->device_token : nullptr;
    return fake->open_result;
}

void fake_device_release(void*)
{
    if (fake->hold_release) {
        sys_signal_wait(fake->hold_release, -1);
        sys_signal_raise(&held_release_returned);
        return;
    }
    fake->device_releases += 1;
    note_release("device");
}

void* fake_buffer_create(void*, int32_t frames, sys_signal_t* at_start, sys_signal_t* at_middle)
{
    if (fake->fail_create)
        return nullptr;
    fake_buffer_t* buffer = new fake_buffer_t;
    buffer->frames = frames;
    buffer->memory.assign((size_t)frames * 2, 0);
    buffer->at_start = at_start;
    buffer->at_middle = at_middle;
    fake->buffers.push_back(buffer);
    return buffer;
}

void fake_buffer_release(void* pointer)
{
    ((fake_buffer_t*)pointer)->released += 1;
    note_release("buffer");
}

int32_t fake_buffer_play(void* pointer)
{
    fake->play_calls += 1;
    sys_atomic_store(&((fake_buffer_t*)pointer)->playing, 1);
    return 1;
}

int32_t fake_buffer_position(void* pointer, int32_t* bytes)
{
    fake_buffer_t* buffer = (fake_buffer_t*)pointer;
    const int32_t read = sys_atomic_load(&fake->reads);
    if (read < (int32_t)fake->scripted_reads.size())
        sys_atomic_store(&buffer->position, fake->scripted_reads[(size_t)read] * 4);
    *bytes = sys_atomic_load(&buffer->position);
    sys_atomic_inc(&fake->reads);
    sys_signal_raise(&fake->read_done);
    return 1;
}

int32_t fake_buffer_lock(void* pointer, int32_t offset, int32_t bytes, void** area1, int32_t* bytes1, void** area2,
                         int32_t* bytes2)
{
    fake_buffer_t* buffer = (fake_buffer_t*)pointer;
    sys_atomic_inc(&fake->lock_calls);
    if (sys_atomic_load(&fake->fail_lock)) {
        sys_signal_raise(&fake->attempt_done);
        return HOST_SOUND_LOCK_FAILED;
    }
    if (sys_atomic_load(&fake->lost_locks) > 0) {
        sys_atomic_dec(&fake->lost_locks);
        return HOST_SOUND_LOCK_LOST;
    }
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset + bytes, buffer->frames * 4);
    uint8_t* base = (uint8_t*)buffer->memory.data();
    if (sys_atomic_load(&fake->split_lock)) {
        *area1 = base + offset;
        *bytes1 = bytes / 2;
        *area2 = base + offset + bytes / 2;
        *bytes2 = bytes - bytes / 2;
    } else {
        *area1 = base + offset;
        *bytes1 = bytes;
        *area2 = nullptr;
        *bytes2 = 0;
    }
    return HOST_SOUND_LOCK_OK;
}

int32_t fake_buffer_unlock(void*, void*, int32_t, void*, int32_t)
{
    int32_t ok = !sys_atomic_load(&fake->fail_unlock);
    sys_signal_raise(&fake->attempt_done);
    return ok;
}

int32_t fake_buffer_restore(void*)
{
    sys_atomic_inc(&fake->restore_calls);
    return 1;
}

int32_t fake_buffer_set_volume(void*, int32_t volume)
{
    fake->volumes.push_back(volume);
    return volume <= 0;
}

const host_sound_device_ops_t fake_ops = {
    fake_device_open,     fake_device_release, fake_buffer_create, fake_buffer_release, fake_buffer_play,
    fake_buffer_position, fake_buffer_lock,    fake_buffer_unlock, fake_buffer_restore, fake_buffer_set_volume,
};

// What the callbacks saw: where they wrote (frame offset in the buffer), how
// much, and with which user pointer.
struct call_t {
    int32_t tag;
    ptrdiff_t frame;
    int32_t frames;
    void* user;
};

std::mutex calls_lock;
std::vector<call_t> calls;
const int16_t* calls_base;

void record(int32_t tag, int16_t* samples, int32_t frames, void* user)
{
    std::lock_guard<std::mutex> guard(calls_lock);
    calls.push_back({tag, (samples - calls_base) / 2, frames, user});
    for (int32_t i = 0; i < frames * 2; ++i)
        samples[i] = (int16_t)tag;
}

void callback_a(int16_t* samples, int32_t frames, void* user)
{
    record(1, samples, frames, user);
}

void callback_b(int16_t* samples, int32_t frames, void* user)
{
    record(2, samples, frames, user);
}

std::mutex log_lock;
std::vector<std::string> log_lines;
sys_signal_t logged;

void capture_log(int32_t, const char* message, void*)
{
    {
        std::lock_guard<std::mutex> guard(log_lock);
        log_lines.push_back(message);
    }
    sys_signal_raise(&logged);
}

std::vector<std::string> logged_lines()
{
    std::lock_guard<std::mutex> guard(log_lock);
    return log_lines;
}

class SoundStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = new fake_device_t;
        ASSERT_TRUE(sys_signal_create(&fake->attempt_done));
        ASSERT_TRUE(sys_signal_create(&fake->read_done));
        ASSERT_TRUE(sys_signal_create(&logged));
        calls.clear();
        log_lines.clear();
        host_log_set_sink(capture_log, nullptr);
        host = (host_t*)calloc(1, sizeof(host_t));
    }

    void TearDown() override
    {
        // A host whose release did not finish stays allocated, as host_run keeps it.
        if (host) {
            host_sound_device_close(host);
            free(host);
        }
        host_log_set_sink(nullptr, nullptr);
        sys_signal_destroy(&fake->attempt_done);
        sys_signal_destroy(&fake->read_done);
        sys_signal_destroy(&logged);
        for (fake_buffer_t* buffer : fake->buffers)
            delete buffer;
        delete fake;
        fake = nullptr;
    }

    void open_device()
    {
        host_sound_device_open_with(host, &fake_ops);
    }

    fake_buffer_t* current()
    {
        return fake->buffers.empty() ? nullptr : fake->buffers.back();
    }

    // Moves the play position and raises the notification a device would
    // raise on the way there.
    void move_to(int32_t frame)
    {
        fake_buffer_t* buffer = current();
        calls_base = buffer->memory.data();
        sys_atomic_store(&buffer->position, frame * 4);
        sys_signal_raise(frame == 0 ? buffer->at_start : buffer->at_middle);
    }

    // Moves and waits until the mixing thread has finished one fill attempt.
    void move_and_wait(int32_t frame)
    {
        move_to(frame);
        ASSERT_EQ(1, sys_signal_wait(&fake->attempt_done, 5000)) << "no fill after moving to " << frame;
    }

    // The same when the attempt ends with a log line.
    void move_and_wait_for_log(int32_t frame)
    {
        move_and_wait(frame);
        ASSERT_EQ(1, sys_signal_wait(&logged, 5000)) << "no log line after moving to " << frame;
    }

    std::vector<call_t> take_calls()
    {
        std::lock_guard<std::mutex> guard(calls_lock);
        std::vector<call_t> taken;
        taken.swap(calls);
        return taken;
    }

    host_t* host = nullptr;
    int user_a = 0;
    int user_b = 0;
};

TEST_F(SoundStream, OpeningCreatesALoopingBufferWithTheHostSignals)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    ASSERT_EQ(1u, fake->buffers.size());
    EXPECT_EQ(5840, current()->frames);
    EXPECT_EQ(&host->sound.signals[0], current()->at_start);
    EXPECT_EQ(&host->sound.signals[1], current()->at_middle);
    EXPECT_EQ(1, fake->play_calls);
    EXPECT_EQ(5840, host->sound.stream_frames);
    EXPECT_NE(nullptr, host->sound.mixing_thread);
    EXPECT_TRUE(logged_lines().empty());
}

TEST_F(SoundStream, HalfCrossingsFillTheHalfNotPlaying)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    // No pre-fill: the first fill comes when the position enters the second half.
    move_and_wait(2920);
    std::vector<call_t> first = take_calls();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ(0, first[0].frame);
    EXPECT_EQ(2920, first[0].frames);
    EXPECT_EQ(&user_a, first[0].user);
    EXPECT_EQ(1, current()->memory[0]);
    EXPECT_EQ(1, current()->memory[2 * 2920 - 1]);
    EXPECT_EQ(0, current()->memory[2 * 2920]);

    move_and_wait(0); // wrap: the second half is refilled
    std::vector<call_t> second = take_calls();
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(2920, second[0].frame);
    EXPECT_EQ(2920, second[0].frames);
    EXPECT_EQ(1, current()->memory[2 * 5840 - 1]);
    EXPECT_TRUE(logged_lines().empty());
}

TEST_F(SoundStream, MovingWithinAHalfFillsNothing)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    move_to(1000);
    move_to(2000);
    // Longer than the thread's safety wait, so it has looked at least once.
    EXPECT_EQ(0, sys_signal_wait(&fake->attempt_done, 250));
    EXPECT_TRUE(take_calls().empty());
    move_and_wait(4000);
    EXPECT_EQ(1u, take_calls().size());
}

TEST_F(SoundStream, SameLengthRetargetsWithoutRestarting)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_thread_t thread = host->sound.mixing_thread;
    host_sound_open(host, 5840, callback_b, &user_b);
    EXPECT_EQ(1u, fake->buffers.size());
    EXPECT_EQ(1, fake->play_calls);
    EXPECT_EQ(thread, host->sound.mixing_thread);
    move_and_wait(2920);
    std::vector<call_t> seen = take_calls();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(2, seen[0].tag);
    EXPECT_EQ(&user_b, seen[0].user);
}

TEST_F(SoundStream, OtherLengthReplacesBufferAndThread)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    host_sound_open(host, 4410, callback_b, &user_b);
    ASSERT_EQ(2u, fake->buffers.size());
    EXPECT_EQ(1, fake->buffers[0]->released);
    EXPECT_EQ(0, fake->buffers[1]->released);
    EXPECT_EQ(4410, current()->frames);
    EXPECT_EQ(2, fake->play_calls);
    EXPECT_EQ(4410, host->sound.stream_frames);
    // The new thread reads the new length: halves of 2205 frames.
    move_and_wait(2205);
    std::vector<call_t> seen = take_calls();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(2205, seen[0].frames);
    EXPECT_EQ(&user_b, seen[0].user);
}

TEST_F(SoundStream, OddLengthGrowsToWholeHalves)
{
    open_device();
    host_sound_open(host, 5841, callback_a, &user_a);
    EXPECT_EQ(5842, current()->frames);
    host_sound_open(host, 5841, callback_b, &user_b); // the same length after rounding
    EXPECT_EQ(1u, fake->buffers.size());
}

TEST_F(SoundStream, ClosingReleasesBufferAndForgetsCallback)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    host_sound_open(host, 0, nullptr, nullptr);
    EXPECT_EQ(1, current()->released);
    EXPECT_EQ(nullptr, host->sound.mixing_thread);
    EXPECT_EQ(nullptr, host->sound.buffer);
    EXPECT_EQ(0, host->sound.stream_frames);
    EXPECT_EQ(nullptr, host->sound.stream_callback);
    EXPECT_EQ(nullptr, host->sound.stream_user);
    EXPECT_EQ(0, fake->device_releases);
}

TEST_F(SoundStream, AnyCloseRequestCloses)
{
    struct {
        int32_t frames;
        host_sound_callback callback;
    } const requests[] = {{0, callback_a}, {5840, nullptr}, {-5, callback_a}};
    open_device();
    for (const auto& request : requests) {
        host_sound_open(host, 5840, callback_a, &user_a);
        host_sound_open(host, request.frames, request.callback, &user_a);
        EXPECT_EQ(0, host->sound.stream_frames) << request.frames;
        EXPECT_EQ(nullptr, host->sound.buffer) << request.frames;
        EXPECT_EQ(nullptr, host->sound.stream_callback) << request.frames;
    }
}

TEST_F(SoundStream, ClosingWhenClosedDoesNothing)
{
    open_device();
    host_sound_open(host, 0, nullptr, nullptr);
    EXPECT_TRUE(fake->buffers.empty());
    EXPECT_EQ(0, fake->device_releases);
    EXPECT_TRUE(logged_lines().empty());
}

// ---- Letting go of the device at the end ----------------------------------------

TEST_F(SoundStream, BoundedCloseReleasesTheBufferThenTheDevice)
{
    struct {
        const char* why;
        int32_t open_result;
        int32_t frames;
        std::vector<std::string> releases;
    } const cases[] = {
        {"no device: nothing can block", HOST_SOUND_DEVICE_NO_DEVICE, 5840, {}},
        {"a device without a stream, as in the demo's title", HOST_SOUND_DEVICE_OK, 0, {"device"}},
        {"a playing stream", HOST_SOUND_DEVICE_OK, 5840, {"buffer", "device"}},
    };
    for (const auto& c : cases) {
        fake->releases.clear();
        fake->open_result = c.open_result;
        open_device();
        host_sound_open(host, c.frames, callback_a, &user_a);
        EXPECT_EQ(c.open_result == HOST_SOUND_DEVICE_OK ? host : nullptr, host_sound_open_host()) << c.why;
        EXPECT_EQ(1, host_sound_device_close_within(host, HOST_SOUND_RELEASE_WAIT_MS)) << c.why;
        EXPECT_EQ(c.releases, fake->releases) << c.why;
        EXPECT_EQ(nullptr, host->sound.mixing_thread) << c.why;
        EXPECT_EQ(nullptr, host->sound.device) << c.why;
        EXPECT_EQ(nullptr, host_sound_open_host()) << c.why;
    }
    for (const std::string& line : logged_lines())
        EXPECT_EQ(std::string::npos, line.find("not released")) << line;
}

TEST_F(SoundStream, BoundedCloseGivesUpOnADeviceThatDoesNotLetGo)
{
    sys_signal_t hold;
    ASSERT_TRUE(sys_signal_create(&hold));
    ASSERT_TRUE(sys_signal_create(&held_release_returned));
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    fake->hold_release = &hold;
    EXPECT_EQ(0, host_sound_device_close_within(host, 50));
    EXPECT_EQ(std::vector<std::string> {"Sound device not released after 50 ms; going on without it"}, logged_lines());
    // The release owns the device now: the fatal path must not start another.
    EXPECT_EQ(nullptr, host_sound_open_host());
    // Until it finishes, the process may only end at once.
    EXPECT_EQ(1, host_sound_releases_stuck());

    // The server answers again and the release finishes on its own, inside
    // the host record, which therefore stays allocated.
    sys_signal_raise(&hold);
    ASSERT_EQ(1, sys_signal_wait(&held_release_returned, 5000));
    EXPECT_EQ(std::vector<std::string> {"buffer"}, fake->releases); // the mixing thread stopped first
    host = nullptr;
    // The helper uncounts itself after its last step in the device; polled,
    // as nothing else tells when that is.
    sys_signal_t tick;
    ASSERT_TRUE(sys_signal_create(&tick));
    for (int32_t i = 0; i < 500 && host_sound_releases_stuck() != 0; ++i)
        sys_signal_wait(&tick, 10);
    sys_signal_destroy(&tick);
    EXPECT_EQ(0, host_sound_releases_stuck());
    EXPECT_EQ(3, host_main_result(3)); // nothing stuck: main returns as usual
    sys_signal_destroy(&hold);
    sys_signal_destroy(&held_release_returned);
}

#if GTEST_HAS_DEATH_TEST
void log_to_stderr(int32_t, const char* message, void*)
{
    fprintf(stderr, "%s\n", message);
    fflush(stderr);
}

// In the death test's child: a playing stream, then the end of the process.
// The fake reports each release on standard error.
void end_with_stream(host_t* host, bool device_holds, int32_t exit_code)
{
    static sys_signal_t never;
    host_log_set_sink(log_to_stderr, nullptr);
    fake->report = 1;
    host_sound_device_open_with(host, &fake_ops);
    host_sound_open(host, 5840, callback_a, nullptr);
    if (device_holds && sys_signal_create(&never))
        fake->hold_release = &never;
    host_end_process(host, exit_code);
}

void fatal_with_stream(host_t* host)
{
#if defined(_WIN32)
    _putenv("MORVANE_NO_MESSAGE_BOX=1");
#else
    setenv("MORVANE_NO_MESSAGE_BOX", "1", 1);
#endif
    dup2(2, 1); // the death test reads standard error only
    fake->report = 1;
    host_sound_device_open_with(host, &fake_ops);
    host_sound_open(host, 5840, callback_a, nullptr);
    host_fatal("test");
}

TEST_F(SoundStream, EndingTheProcessReleasesTheDeviceFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(end_with_stream(host, false, 7), testing::ExitedWithCode(7), "buffer released\ndevice released");
}

// A sound server that never answers holds the end for the bounded wait only.
TEST_F(SoundStream, EndingTheProcessDoesNotWaitForADeviceThatHolds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(end_with_stream(host, true, 7), testing::ExitedWithCode(7),
                "buffer released\nSound device not released after 2000 ms");
}

// host_run gave up on the device; the program's main then ends the process
// at once with its own code rather than through the ordinary exit.
void return_from_main_while_stuck(host_t* host)
{
    static sys_signal_t never;
    host_log_set_sink(log_to_stderr, nullptr);
    host_sound_device_open_with(host, &fake_ops);
    host_sound_open(host, 5840, callback_a, nullptr);
    if (sys_signal_create(&never))
        fake->hold_release = &never;
    host_sound_device_close_within(host, 50);
    host_main_result(9);
    exit(100); // returned: the ordinary exit would follow
}

TEST_F(SoundStream, MainResultEndsAtOnceWhileAReleaseIsStuck)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(return_from_main_while_stuck(host), testing::ExitedWithCode(9),
                "Sound device not released after 50 ms");
}

TEST_F(SoundStream, FatalErrorReleasesTheOpenDeviceAndEndsWith255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fatal_with_stream(host), testing::ExitedWithCode(255),
                "FATAL ERROR: test\nbuffer released\ndevice released");
}
#endif

TEST_F(SoundStream, DeviceFailuresLogTheirLineAndLeaveSoundOff)
{
    struct {
        int32_t result;
        const char* line;
    } const cases[] = {
        {HOST_SOUND_DEVICE_NO_LIBRARY, "Couldn't load dsound.dll. Sound disabled."},
        {HOST_SOUND_DEVICE_NO_ENTRY, "Couldn't find DirectSoundCreate. Sound disabled."},
        {HOST_SOUND_DEVICE_NO_DEVICE, "Couldn't create DirectSound object. Sound disabled."},
        {HOST_SOUND_DEVICE_NO_COOPERATION, "Couldn't set cooperative level for DirectSound object. Sound disabled."},
    };
    for (const auto& c : cases) {
        log_lines.clear();
        fake->open_result = c.result;
        open_device();
        ASSERT_EQ(1u, logged_lines().size());
        EXPECT_EQ(c.line, logged_lines()[0]);
        host_sound_open(host, 5840, callback_a, &user_a);
        host_sound_set_volume(host, 0.5f);
        host_sound_open(host, 0, nullptr, nullptr);
        EXPECT_TRUE(fake->buffers.empty());
        EXPECT_EQ(1u, logged_lines().size());
        host_sound_device_close(host);
    }
}

TEST_F(SoundStream, BufferCreationFailureReleasesTheDevice)
{
    open_device();
    fake->fail_create = 1;
    host_sound_open(host, 5840, callback_a, &user_a);
    ASSERT_EQ(1u, logged_lines().size());
    EXPECT_EQ("Failed to create sound buffer", logged_lines()[0]);
    EXPECT_EQ(1, fake->device_releases);
    EXPECT_EQ(0, host->sound.stream_frames);
    EXPECT_EQ(nullptr, host->sound.stream_callback);
    // Sound stays off for the rest of this host, silently.
    fake->fail_create = 0;
    host_sound_open(host, 5840, callback_a, &user_a);
    EXPECT_TRUE(fake->buffers.empty());
    EXPECT_EQ(1u, logged_lines().size());
}

TEST_F(SoundStream, LockFailureDisablesSoundAndLogsOncePerAttempt)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_atomic_store(&fake->fail_lock, 1);
    move_and_wait_for_log(2920);
    ASSERT_EQ(1u, logged_lines().size());
    EXPECT_EQ("Couldn't lock sound buffer", logged_lines()[0]);
    EXPECT_TRUE(take_calls().empty());

    // Every later request of this host does nothing, a close included; the
    // buffer and the thread stay until teardown.
    host_sound_open(host, 0, nullptr, nullptr);
    host_sound_open(host, 4410, callback_b, &user_b);
    host_sound_set_volume(host, 0.5f);
    EXPECT_EQ(1u, fake->buffers.size());
    EXPECT_EQ(0, current()->released);
    EXPECT_NE(nullptr, host->sound.mixing_thread);
    EXPECT_TRUE(fake->volumes.empty());

    // The thread keeps trying at every crossing.
    move_and_wait_for_log(0);
    ASSERT_EQ(2u, logged_lines().size());
    EXPECT_EQ("Couldn't lock sound buffer", logged_lines()[1]);

    host_sound_device_close(host);
    EXPECT_EQ(1, current()->released);
    EXPECT_EQ(1, fake->device_releases);
    EXPECT_EQ(nullptr, host->sound.mixing_thread);
}

TEST_F(SoundStream, UnlockFailureDisablesSound)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_atomic_store(&fake->fail_unlock, 1);
    move_and_wait_for_log(2920);
    ASSERT_EQ(1u, logged_lines().size());
    EXPECT_EQ("Couldn't unlock sound buffer", logged_lines()[0]);
    EXPECT_EQ(1u, take_calls().size()); // the fill itself happened
    host_sound_open(host, 0, nullptr, nullptr);
    EXPECT_EQ(0, current()->released);
}

TEST_F(SoundStream, LostBufferIsRestoredAndRefilledInTheSameFill)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_atomic_store(&fake->lost_locks, 1);
    move_and_wait(2920);
    EXPECT_EQ(1, sys_atomic_load(&fake->restore_calls));
    EXPECT_EQ(2, sys_atomic_load(&fake->lock_calls));
    std::vector<call_t> seen = take_calls();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(2920, seen[0].frames);
    EXPECT_TRUE(logged_lines().empty());
}

TEST_F(SoundStream, BufferLostTwiceCountsAsLockFailure)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_atomic_store(&fake->lost_locks, 2);
    move_to(2920);
    ASSERT_EQ(1, sys_signal_wait(&logged, 5000));
    EXPECT_EQ(1, sys_atomic_load(&fake->restore_calls));
    EXPECT_EQ(2, sys_atomic_load(&fake->lock_calls));
    EXPECT_EQ(std::vector<std::string> {"Couldn't lock sound buffer"}, logged_lines());
    EXPECT_TRUE(take_calls().empty());
}

TEST_F(SoundStream, TwoLockedAreasAreFilledInOrder)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    sys_atomic_store(&fake->split_lock, 1);
    move_and_wait(2920);
    std::vector<call_t> seen = take_calls();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0, seen[0].frame);
    EXPECT_EQ(1460, seen[0].frames);
    EXPECT_EQ(1460, seen[1].frame);
    EXPECT_EQ(1460, seen[1].frames);
    EXPECT_EQ(&user_a, seen[1].user);
}

// A retarget during fills never pairs one callback with the other's user.
TEST_F(SoundStream, CallbackAndUserChangeTogether)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    for (int i = 0; i < 40; ++i) {
        move_to(i % 2 ? 0 : 2920);
        if (i % 2)
            host_sound_open(host, 5840, callback_a, &user_a);
        else
            host_sound_open(host, 5840, callback_b, &user_b);
        ASSERT_EQ(1, sys_signal_wait(&fake->attempt_done, 5000));
    }
    for (const call_t& call : take_calls())
        EXPECT_EQ(call.tag == 1 ? (void*)&user_a : (void*)&user_b, call.user);
}

// ---- Late fills ---------------------------------------------------------------------

// The mixing thread reads the play position when it wakes and again after
// each fill; the script answers those reads in order (wake, after the fill,
// wake, ...), so the outcome does not depend on when the thread wakes.
TEST_F(SoundStream, LateFillsAreCountedAndLoggedOnceAtClose)
{
    struct {
        const char* why;
        std::vector<int32_t> reads; // frames; halves of 2920
        int32_t late;
        const char* line; // logged at close, or null for none
    } const cases[] = {
        {"each half refilled while the other plays", {2920, 3000, 0, 100, 2920, 2990}, 0, "Sound: 0 late fills of 3"},
        {"the device wraps into the half being refilled", {5000, 10, 10, 10}, 1, "Sound: 1 late fills of 2"},
        {"the device enters the half being refilled", {2920, 2930, 0, 2925, 2925, 2925}, 1, "Sound: 1 late fills of 3"},
        {"a whole turn of the buffer between two looks", {4000, 4000, 3000, 0, 0}, 2, "Sound: 2 late fills of 2"},
        {"no half reached: nothing filled, nothing logged", {1000, 2000}, 0, nullptr},
    };
    for (const auto& c : cases) {
        log_lines.clear();
        fake->scripted_reads = c.reads;
        sys_atomic_store(&fake->reads, 0);
        open_device();
        host_sound_open(host, 5840, callback_a, &user_a);
        calls_base = current()->memory.data();
        // One read past the script: the thread has dealt with every scripted one.
        while (sys_atomic_load(&fake->reads) <= (int32_t)c.reads.size())
            ASSERT_EQ(1, sys_signal_wait(&fake->read_done, 5000)) << c.why;
        EXPECT_EQ(c.late, host_sound_late_fills(host)) << c.why;
        host_sound_device_close(host);
        const std::vector<std::string> expected =
            c.line ? std::vector<std::string> {c.line} : std::vector<std::string> {};
        EXPECT_EQ(expected, logged_lines()) << c.why;
        EXPECT_EQ(0, host_sound_late_fills(host)) << "a new device starts from nothing: " << c.why;
        take_calls();
    }
}

TEST(SoundVolume, GainMapsToHundredthsOfADecibel)
{
    struct {
        float gain;
        int32_t volume;
    } const cases[] = {
        {1.0f, 0},        {0.5f, -602},   {0.1f, -2000}, {1e-5f, -10000}, {0.0f, -10000},        {-1.0f, -10000},
        {1.5e-5f, -9647}, {0.25f, -1204}, {2.0f, 602},   {NAN, -10000},   {INFINITY, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.volume, host_sound_volume_from_gain(c.gain)) << c.gain;
}

TEST_F(SoundStream, VolumeReachesTheBufferOnlyWhenItChanges)
{
    open_device();
    host_sound_set_volume(host, 0.5f); // no stream yet
    host_sound_open(host, 5840, callback_a, &user_a);
    host_sound_set_volume(host, 1.0f); // a fresh buffer is already at 0
    host_sound_set_volume(host, 0.5f);
    host_sound_set_volume(host, 0.5f);
    host_sound_set_volume(host, 0.1f);
    host_sound_set_volume(host, 2.0f); // refused by the device, still remembered
    host_sound_set_volume(host, 2.0f);
    EXPECT_EQ((std::vector<int32_t> {-602, -2000, 602}), fake->volumes);
    EXPECT_EQ(602, host->sound.stream_volume);
}

TEST_F(SoundStream, NewBufferStartsUnattenuated)
{
    open_device();
    host_sound_open(host, 5840, callback_a, &user_a);
    host_sound_set_volume(host, 0.5f);
    host_sound_open(host, 0, nullptr, nullptr);
    host_sound_set_volume(host, 1.0f); // closed: nothing happens
    host_sound_open(host, 5840, callback_a, &user_a);
    // The new buffer plays at full level, so the same request must reach it.
    host_sound_set_volume(host, 0.5f);
    EXPECT_EQ((std::vector<int32_t> {-602, -602}), fake->volumes);
}

} // namespace
