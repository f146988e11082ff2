#pragma once
// The Plinkur program: its host procedure and the part of presenting that
// differs between the CRT build and the plain build.
#include <stdint.h>

#include "host/host.h"
#include "plinkur/plinkur_text.h"

// user: the language's texts (const plinkur_texts_t*). Returns 0.
int32_t plinkur_proc(host_t* host, void* user);

// CRT build: the fixed CRT emulator inside a television frame; plain build:
// the plain presenter. A CRT emulator that cannot be made presents plainly.
void plinkur_output_open(host_t* host);
void plinkur_output_close(void);
void plinkur_output_present(host_t* host, const uint32_t* screen);
