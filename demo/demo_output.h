#pragma once
// The part of presenting that differs between the two builds.
#include "demo/demo.h"

extern host_t* demo_host;

// CRT build: creates the fixed CRT emulator with the television frame.
void demo_output_open(host_t* host);
void demo_output_close(void);
void demo_output_present(host_t* host, const uint32_t* screen, uint32_t modulate);
