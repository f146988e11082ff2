#pragma once
// The best score, kept in a small text file beside the program between runs:
// one line "PLINKUR BEST <score> <check>". The check number ties the line to
// its score, so a damaged or edited file is recognised and not trusted.
#include <stddef.h>
#include <stdint.h>

enum { PLINKUR_BEST_FILE_MAX = 64 }; // a longer file is not ours
#define PLINKUR_BEST_FILE_NAME "plinkur.best"

// The check number written after a score.
uint32_t plinkur_best_check(int32_t score);
// Reads a file's bytes: 1 and the score for a well-formed line with a score
// in 0..PLINKUR_MAX_SCORE and its check; 0 for anything else.
int32_t plinkur_best_parse(const char* bytes, size_t size, int32_t* score);
// The best score from the file; 0 when there is none (quietly) or when it
// cannot be trusted (one log line).
int32_t plinkur_best_load(const char* path);
// Writes the score to `path`.tmp and moves that over `path`, so an
// interrupted write never leaves a half file. Returns 1, or 0 with a log line.
int32_t plinkur_best_save(const char* path, int32_t score);
// `path` of the file beside the program at exe_path; 0 when it does not fit.
int32_t plinkur_best_path(const char* exe_path, char* path, size_t capacity);
