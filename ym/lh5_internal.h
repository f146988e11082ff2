#pragma once
// Constants shared by the -lh5- depacker and packer.

enum {
    LH5_DICT_BITS = 13, // 8 KB window
    LH5_MAX_MATCH = 256,
    LH5_MIN_MATCH = 3,
    LH5_NC = 256 + LH5_MAX_MATCH - LH5_MIN_MATCH + 1, // literals + lengths: 510
    LH5_NP = LH5_DICT_BITS + 1,                       // position classes: 14
    LH5_NT = 19,                                      // code-length codes
    LH5_CBIT = 9,
    LH5_PBIT = 4,
    LH5_TBIT = 5,
    LH5_MAX_CODE_LEN = 16
};
