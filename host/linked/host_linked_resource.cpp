// Linked into a program only when it asks for resources, so programs without
// a resource table need none.
#include "host/host_resource.h"

const uint8_t* host_data_resource(int32_t id, uint32_t* size)
{
    for (int32_t i = 0; i < host_linked_resource_count; ++i)
        if (host_linked_resources[i].id == id) {
            *size = host_linked_resources[i].size;
            return host_linked_resources[i].bytes;
        }
    *size = 0;
    return nullptr;
}
