/*
 * Declares the id-to-bytes table, whose length is known only from demo_resource_count.
 */
#pragma once
#include <stdint.h>

typedef struct demo_resource_entry_t {
    int32_t id;
    const uint8_t* bytes;
    uint32_t size;
} demo_resource_entry_t;

extern const demo_resource_entry_t demo_resource_table[];
extern const int32_t demo_resource_count;
