/*
 * Encodes a generated signal into an Ogg Vorbis file with libvorbis and libogg. The two public
 * functions choose length, quality and signal function, and ogg_fixture_write does the work:
 * samples go into the analysis buffer, come out as blocks, become packets and are gathered into
 * pages written to the file. The signals depend on their arguments alone, so repeated calls feed
 * the encoder the same samples.
 */
#include "tests/media/ogg_fixture.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <vorbis/vorbisenc.h>

// Unforced, it writes the pages libogg considers full enough; forced, it also writes a partly
// filled one. Returns false at the first short write.
static bool ogg_fixture_flush(FILE* file, ogg_stream_state* stream, bool force)
{
    ogg_page page;
    while (force ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        if (fwrite(page.header, 1, (size_t)page.header_len, file) != (size_t)page.header_len ||
            fwrite(page.body, 1, (size_t)page.body_len, file) != (size_t)page.body_len) {
            return false;
        }
    }
    return true;
}

typedef float (*ogg_fixture_signal)(int32_t frame, int32_t channel, int32_t rate, float frequency);

static float ogg_fixture_sine(int32_t frame, int32_t channel, int32_t rate, float frequency)
{
    (void)channel;
    double t = (double)frame / (double)rate;
    return 0.5f * (float)sin(2.0 * 3.14159265358979 * frequency * t);
}

static float ogg_fixture_chord(int32_t frame, int32_t channel, int32_t rate, float frequency)
{
    double t = (double)frame / (double)rate;
    // The root changes every rate / 2 frames, half a second, through factors 1, 1.125, 1.25 and
    // 1.375. From 220 Hz that gives 220, 247.5, 275 and 302.5 Hz, then starts over.
    double root = frequency * (1.0 + 0.5 * (double)((frame / (rate / 2)) % 4) / 4.0);
    double s = 0.0;
    const double ratios[] = {1.0, 1.25, 1.5, 2.0, 3.0};
    for (int k = 0; k < 5; k++) {
        s += sin(2.0 * 3.14159265358979 * root * ratios[k] * t + channel * 0.3 * k) / (k + 2);
    }
    // Noise hashed from frame and channel instead of drawn from a random generator, so it repeats
    // exactly. It stays within 0.05 of zero.
    uint32_t h = (uint32_t)frame * 2654435761u + (uint32_t)channel * 40503u;
    h ^= h >> 15;
    double noise = ((double)(h & 0xFFFF) / 32768.0 - 1.0) * 0.05;
    return (float)(0.6 * s + noise);
}

static bool ogg_fixture_write(const char* path, int32_t frames, int32_t channels, int32_t rate, float frequency,
                              float quality, ogg_fixture_signal signal)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Forced out so that the audio starts on a new page, as Vorbis in Ogg requires.
    bool ok = ogg_fixture_flush(file, &stream, true);

    const int32_t chunk = 1024;
    int32_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        // For 3000 frames, n is 1024, 1024, 952 and then 0; that last pass tells the encoder the
        // input is over and drains its remaining blocks.
        int32_t n = frames - done < chunk ? frames - done : chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int32_t i = 0; i < n; i++) {
                for (int32_t c = 0; c < channels; c++) {
                    buffer[c][i] = signal(done + i, c, rate, frequency);
                }
            }
            vorbis_analysis_wrote(&dsp, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, NULL);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = ok && ogg_fixture_flush(file, &stream, false);
                if (packet.e_o_s) {
                    ended = true;
                }
            }
        }
        if (n <= 0) {
            ended = true;
        }
    }
    ok = ok && ogg_fixture_flush(file, &stream, true);

    // Reached after write errors too. The block and the encoder state go before `info`, which the
    // encoder state refers to.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return (fclose(file) == 0) && ok;
}

bool ogg_fixture_write_tone(const char* path, int32_t frames, int32_t channels, int32_t rate, float frequency)
{
    return ogg_fixture_write(path, frames, channels, rate, frequency, 0.1f, ogg_fixture_sine);
}

bool ogg_fixture_write_music(const char* path, int32_t seconds)
{
    return ogg_fixture_write(path, seconds * 44100, 2, 44100, 220.0f, 0.4f, ogg_fixture_chord);
}
