/*
 * Keeps one score in a small text file: a fixed prefix, the score and a check number computed from
 * it. Saving goes through a temporary file that then replaces the real one, so a failed write
 * leaves the old score in place. Loading accepts only the layout that saving produces, give or
 * take the line end, and otherwise falls back to 0.
 */
#include "plinkur/plinkur_best.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "host/host_log.h"
#include "host/sys.h"
#include "plinkur/plinkur_game.h"

static const char plinkur_best_prefix[] = "PLINKUR BEST ";

uint32_t plinkur_best_check(int32_t score)
{
    // Unsigned arithmetic wraps, so every score has a defined result; score 0 gives the second
    // constant itself. Changing either constant makes files already saved count as damaged.
    return ((uint32_t)score * 2654435761u) ^ 0x5A17C0DEu;
}

// Decimal digits at *p, at most max_digits of them, into *value.
static int32_t plinkur_best_number(const char** p, const char* end, int32_t max_digits, uint64_t* value)
{
    int32_t digits = 0;
    *value = 0;
    while (*p < end && **p >= '0' && **p <= '9') {
        // One digit too many fails the whole number instead of ending it early, which also keeps
        // the value far from overflowing.
        if (++digits > max_digits)
            return 0;
        *value = *value * 10 + (uint64_t)(**p - '0');
        *p += 1;
    }
    return digits > 0;
}

int32_t plinkur_best_parse(const char* bytes, size_t size, int32_t* score)
{
    *score = 0;
    // Leaves out the terminating null, which the file does not contain.
    const size_t prefix = sizeof plinkur_best_prefix - 1;
    if (!bytes || size > PLINKUR_BEST_FILE_MAX || size < prefix || memcmp(bytes, plinkur_best_prefix, prefix) != 0)
        return 0;
    const char* p = bytes + prefix;
    const char* end = bytes + size;
    uint64_t value, check;
    // The end is tested before the separating space is read, so a file cut off after the score is
    // not read past its last byte.
    if (!plinkur_best_number(&p, end, 6, &value) || p >= end || *p++ != ' ')
        return 0;
    // Ten digits cover the largest 32-bit check number, 4294967295. The value stays in 64 bits, so
    // a larger one fails the comparison instead of wrapping into a match.
    if (!plinkur_best_number(&p, end, 10, &check))
        return 0;
    if (p < end && *p == '\r')
        p += 1;
    if (p < end && *p == '\n')
        p += 1;
    if (p != end || value > PLINKUR_MAX_SCORE || check != plinkur_best_check((int32_t)value))
        return 0;
    *score = (int32_t)value;
    return 1;
}

int32_t plinkur_best_load(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0; // the first game: nothing kept yet
    // One byte more than a valid file may have, so an oversized file shows up as too long and is
    // rejected, not silently cut.
    char bytes[PLINKUR_BEST_FILE_MAX + 1];
    const size_t size = fread(bytes, 1, sizeof bytes, file);
    const int32_t read_failed = ferror(file);
    fclose(file);
    int32_t score = 0;
    if (read_failed || !plinkur_best_parse(bytes, size, &score)) {
        host_logf(HOST_LOG_WARNING, "Plinkur: best score file %s is damaged; starting from 0", path);
        return 0;
    }
    return score;
}

int32_t plinkur_best_save(const char* path, int32_t score)
{
    char temporary[1024];
    // snprintf returns the length it needed, so a result as large as the buffer means the name was
    // cut.
    if (snprintf(temporary, sizeof temporary, "%s.tmp", path) >= (int)sizeof temporary) {
        host_logf(HOST_LOG_WARNING, "Plinkur: best score path too long: %s", path);
        return 0;
    }
    FILE* file = fopen(temporary, "wb");
    if (!file) {
        host_logf(HOST_LOG_WARNING, "Plinkur: cannot write %s (%s)", temporary, strerror(errno));
        return 0;
    }
    const int written = fprintf(file, "%s%d %u\n", plinkur_best_prefix, (int)score, plinkur_best_check(score));
    // fprintf may only fill a buffer; a full disk can first show up when flushing or closing, so
    // both results count.
    const int flushed = fflush(file) == 0;
    const int closed = fclose(file) == 0;
    if (written <= 0 || !flushed || !closed) {
        host_logf(HOST_LOG_WARNING, "Plinkur: writing %s failed", temporary);
        remove(temporary);
        return 0;
    }
    if (!sys_file_replace(temporary, path)) {
        host_logf(HOST_LOG_WARNING, "Plinkur: cannot replace %s", path);
        remove(temporary);
        return 0;
    }
    return 1;
}

int32_t plinkur_best_path(const char* exe_path, char* path, size_t capacity)
{
    // Everything up to the last separator, either kind on Windows.
    size_t folder = 0;
    // For "games/plinkur.exe" the folder length becomes 6, separator included. With no separator
    // or a null path it stays 0, leaving the bare file name, relative to the working folder.
    for (size_t i = 0; exe_path && exe_path[i]; ++i)
        if (exe_path[i] == '/' || exe_path[i] == '\\')
            folder = i + 1;
    // Includes the terminating null, so both the capacity test and the copy below account for it.
    const size_t name = sizeof PLINKUR_BEST_FILE_NAME;
    if (folder + name > capacity)
        return 0;
    memcpy(path, exe_path, folder);
    memcpy(path + folder, PLINKUR_BEST_FILE_NAME, name);
    return 1;
}
