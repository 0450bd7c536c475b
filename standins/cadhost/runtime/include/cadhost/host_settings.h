// The host's identity, as the cadhost program sets it.
#pragma once

namespace cadhost {

// The release the host plays (23.0, the 2019 release, unless set); the version text follows it.
void SetRelease(int major, int minor);

}  // namespace cadhost
