// ymrender: loads a YM file (plain or LHA-packed), prints its facts and
// renders it to a 44.1 kHz stereo 16-bit WAV file, to listen and to measure.
//   ymrender INPUT [OUTPUT.wav] [--seconds S]
#include "ym/ym.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

static const uint32_t RATE = 44100;

static bool read_file(const char* path, std::vector<uint8_t>* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

static void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

static bool write_wav(const char* path, const std::vector<int16_t>& samples) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  uint32_t data_bytes = (uint32_t)(samples.size() * 2);
  uint8_t h[44];
  memcpy(h, "RIFF", 4);
  put32(h + 4, 36 + data_bytes);
  memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  h[20] = 1, h[21] = 0;  // PCM
  h[22] = 2, h[23] = 0;  // stereo
  put32(h + 24, RATE);
  put32(h + 28, RATE * 4);
  h[32] = 4, h[33] = 0;
  h[34] = 16, h[35] = 0;
  memcpy(h + 36, "data", 4);
  put32(h + 40, data_bytes);
  bool ok = fwrite(h, 1, 44, f) == 44;
  // WAV samples are little-endian, as is every machine this runs on.
  if (ok && data_bytes) ok = fwrite(samples.data(), 1, data_bytes, f) == data_bytes;
  ok = fclose(f) == 0 && ok;
  return ok;
}

int main(int argc, char** argv) {
  const char* input = NULL;
  const char* output = NULL;
  double seconds = -1.0;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = atof(argv[++i]);
    } else if (!input) {
      input = argv[i];
    } else if (!output) {
      output = argv[i];
    } else {
      input = NULL;
      break;
    }
  }
  if (!input || (seconds != -1.0 && !(seconds >= 0.0))) {
    fprintf(stderr, "usage: ymrender INPUT [OUTPUT.wav] [--seconds S]\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!read_file(input, &bytes)) {
    printf("error: cannot read %s\n", input);
    return 1;
  }
  ym_t* ym = ym_create(RATE);
  if (!ym) {
    printf("error: MALLOC Error\n");
    return 1;
  }
  if (!ym_load_memory(ym, bytes.data(), bytes.size())) {
    printf("error: %s\n", ym_error(ym));
    ym_destroy(ym);
    return 1;
  }
  ym_info_t info;
  ym_get_info(ym, &info);
  printf("format: %s\nframes: %u\nrate: %u\nclock: %u\nloop: %u\ndrums: %u\n", info.format,
         info.frames, info.frame_rate, info.clock, info.loop_frame, info.drums);
  printf("name: %s\nauthor: %s\ncomment: %s\n", info.name, info.author, info.comment);
  int rc = 0;
  if (output) {
    uint64_t total;
    if (seconds >= 0.0) {
      ym_set_loop(ym, true);
      total = (uint64_t)(seconds * RATE + 0.5);
    } else {
      ym_set_loop(ym, false);
      total = (uint64_t)((double)info.frames * RATE / info.frame_rate + 0.5);
    }
    ym_play(ym);
    std::vector<int16_t> samples((size_t)total * 2);
    for (uint64_t done = 0; done < total;) {
      int n = (int)(total - done > 4096 ? 4096 : total - done);
      ym_compute_stereo(ym, samples.data() + done * 2, n);
      done += (uint64_t)n;
    }
    if (!write_wav(output, samples)) {
      printf("error: cannot write %s\n", output);
      rc = 1;
    }
  }
  ym_stop(ym);
  ym_destroy(ym);
  return rc;
}
