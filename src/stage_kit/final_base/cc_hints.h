// The hint flags that the hooks of the final base's stages 34 and 37 share.
#pragma once
#include <cstdint>

// The hint flags the final base's hooks share: [0] cleared at the first hook
// frame, [1] set once the second hint (message 22) has been shown.
extern std::uint8_t CcMessageShown[2];
