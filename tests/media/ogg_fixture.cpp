#include "tests/media/ogg_fixture.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vorbis/vorbisenc.h>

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

bool ogg_fixture_write_tone(const char* path, int32_t frames, int32_t channels, int32_t rate, float frequency)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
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
    bool ok = ogg_fixture_flush(file, &stream, true);

    const int32_t chunk = 1024;
    int32_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        int32_t n = frames - done < chunk ? frames - done : chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int32_t i = 0; i < n; i++) {
                double t = (double)(done + i) / (double)rate;
                float s = 0.5f * (float)sin(2.0 * 3.14159265358979 * frequency * t);
                for (int32_t c = 0; c < channels; c++) {
                    buffer[c][i] = s;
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

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return (fclose(file) == 0) && ok;
}
