// Resources linked into the executable: a table generated at build time from
// the content generator's files (demo_embed).
#include "demo/demo.h"
#include "demo/demo_resource_table.h"

const uint8_t* demo_resource(int32_t id, uint32_t* size)
{
    for (int32_t i = 0; i < demo_resource_count; ++i)
        if (demo_resource_table[i].id == id) {
            *size = demo_resource_table[i].size;
            return demo_resource_table[i].bytes;
        }
    *size = 0;
    return nullptr;
}
