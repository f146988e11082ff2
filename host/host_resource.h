#pragma once
// Program data compiled into the executable, found by numeric id: on
// Windows real resources of type "DATA", elsewhere a table that the build
// links into the program (host_embed writes it).
#include <stdint.h>

// The bytes of resource `id` and their count; null and 0 when the program
// has no such resource.
const uint8_t* host_data_resource(int32_t id, uint32_t* size);

typedef struct host_linked_resource_t {
    int32_t id;
    const uint8_t* bytes;
    uint32_t size;
} host_linked_resource_t;

// Defined by the generated table of a program that has resources.
extern const host_linked_resource_t host_linked_resources[];
extern const int32_t host_linked_resource_count;
