/*
 * Leaves the lookup by id to the host's own data resources.
 */
#include "demo/demo.h"
#include "host/host_resource.h"

const uint8_t* demo_resource(int32_t id, uint32_t* size)
{
    return host_data_resource(id, size);
}
