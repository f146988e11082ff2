/*
 * Encodes float stereo into an Ogg Vorbis file held in memory. Samples go in by chunks, the
 * analyser hands back blocks, blocks become packets, and put_pages appends the finished pages to a
 * growing buffer. A failed allocation there is only recorded, so encoding runs on to the common
 * cleanup and the result is judged at the end.
 */
#include "content/music/mus_ogg.h"

#include <stdlib.h>
#include <string.h>
#include <vorbis/vorbisenc.h>

namespace {

typedef struct grow_t {
    uint8_t* data;
    size_t size, cap;
    bool failed;
} grow_t;

void grow_put(grow_t* g, const unsigned char* p, long n)
{
    if (g->failed || n <= 0)
        return;
    if (g->size + (size_t)n > g->cap) {
        // Starts at 1 MiB and doubles until the new bytes fit: a full 1 MiB buffer and a 4 KB page
        // give 2 MiB.
        size_t cap = g->cap ? g->cap * 2 : 1 << 20;
        while (cap < g->size + (size_t)n)
            cap *= 2;
        uint8_t* d = (uint8_t*)realloc(g->data, cap);
        if (!d) {
            // A failed realloc leaves the old block alive, still owned by g->data and freed by
            // mus_ogg_encode. The flag makes later puts do nothing, so no bytes land after a gap.
            g->failed = true;
            return;
        }
        g->data = d;
        g->cap = cap;
    }
    memcpy(g->data + g->size, p, (size_t)n);
    g->size += (size_t)n;
}

// With `flush` even a part-filled page is forced out. The page points into the stream's own
// memory, so it must be copied before the next call on the stream.
void put_pages(grow_t* g, ogg_stream_state* os, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        grow_put(g, page.header, page.header_len);
        grow_put(g, page.body, page.body_len);
    }
}

} // namespace

uint8_t* mus_ogg_encode(const float* samples, size_t frames, float quality, uint32_t serial, const char* title,
                        size_t* size)
{
    if (!samples || !size)
        return NULL;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, 44100, quality) != 0) {
        vorbis_info_clear(&vi);
        return NULL;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (title)
        vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_comment_add_tag(&vc, "ARTIST", "Morvane");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, (int)serial);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    grow_t g = {NULL, 0, 0, false};
    put_pages(&g, &os, true); // audio starts on a fresh page

    const size_t CHUNK = 2048;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        size_t n = frames - done < CHUNK ? frames - done : CHUNK;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, (int)n);
            const float* src = samples + 2 * done;
            for (size_t i = 0; i < n; i++) {
                buf[0][i] = src[2 * i];
                buf[1][i] = src[2 * i + 1];
            }
            vorbis_analysis_wrote(&vd, (int)n);
            done += n;
        } else {
            // A count of zero tells libvorbis that the input has ended; the loop below then drains
            // the blocks it still held back.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, NULL);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                put_pages(&g, &os, false);
                if (op.e_o_s)
                    eos = true;
            }
        }
        if (n == 0)
            eos = true;
    }
    put_pages(&g, &os, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    // The analyser state refers to vi, so vorbis_info is cleared after it.
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (g.failed) {
        free(g.data);
        return NULL;
    }
    *size = g.size;
    return g.data;
}
