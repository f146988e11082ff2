/*
 * Reduces a picture in place by median cut. It counts the distinct colours, cuts the list of them
 * into boxes, each a range of that list, and gives every pixel the average of its box. Kept
 * colours stay out of the list, so they have no entry in the final remap and their pixels are
 * skipped. The alpha byte is not written.
 */
#include "content/quant.h"

#include <algorithm>
#include <map>
#include <vector>

typedef struct quant_entry_t {
    uint8_t c[3];
    int count;
} quant_entry_t;
typedef struct quant_box_t {
    int lo, hi;
} quant_box_t; // range into the entry list

// On a tie the earlier channel wins, red before green before blue. The box must not be empty, or
// the range comes out negative.
static int quant_widest(const std::vector<quant_entry_t>& e, quant_box_t b, int* range)
{
    int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    for (int i = b.lo; i < b.hi; i++)
        for (int k = 0; k < 3; k++) {
            mn[k] = std::min(mn[k], (int)e[i].c[k]);
            mx[k] = std::max(mx[k], (int)e[i].c[k]);
        }
    int best = 0;
    for (int k = 1; k < 3; k++)
        if (mx[k] - mn[k] > mx[best] - mn[best])
            best = k;
    *range = mx[best] - mn[best];
    return best;
}

void quant_reduce(cimg_t* img, int max_colours, const uint32_t* keep, int keep_n)
{
    std::map<uint32_t, int> counts;
    for (int i = 0; i < img->w * img->h; i++)
        counts[cimg_rgb_word(img->px + i * 4)]++;
    if ((int)counts.size() <= max_colours)
        return;
    std::vector<quant_entry_t> e;
    for (auto& kv : counts) {
        bool kept = false;
        for (int k = 0; k < keep_n; k++)
            kept |= kv.first == keep[k];
        if (kept)
            continue;
        quant_entry_t q = {{(uint8_t)(kv.first >> 16), (uint8_t)(kv.first >> 8), (uint8_t)kv.first}, kv.second};
        e.push_back(q);
    }
    // Room is set aside for each keep colour, whether or not the picture contains it.
    int target = max_colours - keep_n;
    std::vector<quant_box_t> boxes = {{0, (int)e.size()}};
    while ((int)boxes.size() < target) {
        // Split the box with the widest colour range at its weighted median.
        int pick = -1, pick_range = 0, axis = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            if (boxes[i].hi - boxes[i].lo < 2)
                continue;
            int r;
            int a = quant_widest(e, boxes[i], &r);
            // Strictly greater, so on a tie the box earlier in the list is cut. If no box has two
            // colours left, pick stays -1 and the cutting ends early.
            if (r > pick_range) {
                pick_range = r;
                pick = (int)i;
                axis = a;
            }
        }
        if (pick < 0)
            break;
        quant_box_t b = boxes[pick];
        // Only this box's range is sorted, so the other boxes' indices stay valid. The full colour
        // breaks ties, which makes the order the same with any std::sort.
        std::sort(e.begin() + b.lo, e.begin() + b.hi, [axis](const quant_entry_t& x, const quant_entry_t& y) {
            if (x.c[axis] != y.c[axis])
                return x.c[axis] < y.c[axis];
            return (x.c[0] << 16 | x.c[1] << 8 | x.c[2]) < (y.c[0] << 16 | y.c[1] << 8 | y.c[2]);
        });
        long total = 0;
        for (int i = b.lo; i < b.hi; i++)
            total += e[i].count;
        long acc = 0;
        int mid = b.lo + 1;
        // Stopping before the last entry leaves at least one in each half. Counts 1, 1, 6 do not
        // reach half of 8 in time, so they split into 1, 1 and 6.
        for (int i = b.lo; i < b.hi - 1; i++) {
            acc += e[i].count;
            mid = i + 1;
            if (acc * 2 >= total)
                break;
        }
        boxes[pick] = {b.lo, mid};
        boxes.push_back({mid, b.hi});
    }
    std::map<uint32_t, uint32_t> remap;
    for (const quant_box_t& b : boxes) {
        double s[3] = {0, 0, 0};
        long n = 0;
        for (int i = b.lo; i < b.hi; i++) {
            for (int k = 0; k < 3; k++)
                s[k] += (double)e[i].c[k] * e[i].count;
            n += e[i].count;
        }
        uint32_t avg = 0;
        // Weighted by pixel count and rounded: three pixels of 10 and one of 20 average 12.5,
        // stored as 13.
        for (int k = 0; k < 3; k++)
            avg = avg << 8 | (uint32_t)(s[k] / n + 0.5);
        // An average must not collide with a kept colour.
        for (int k = 0; k < keep_n; k++)
            if (avg == keep[k])
                avg ^= 0x000001;
        for (int i = b.lo; i < b.hi; i++)
            remap[(uint32_t)e[i].c[0] << 16 | e[i].c[1] << 8 | e[i].c[2]] = avg;
    }
    for (int i = 0; i < img->w * img->h; i++) {
        uint8_t* p = img->px + i * 4;
        auto it = remap.find(cimg_rgb_word(p));
        if (it == remap.end())
            continue;
        p[0] = (uint8_t)(it->second >> 16);
        p[1] = (uint8_t)(it->second >> 8);
        p[2] = (uint8_t)it->second;
    }
}
