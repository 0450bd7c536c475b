// Names the product steps share: the command word, the silencer class, the user code's form.
#pragma once

namespace product_names {

inline constexpr char kCommandWord[] = "BronSIL";
inline constexpr char kSilencerClass[] = "dSilencerType";
// User codes the plug-in proposes: this prefix and a number.
inline constexpr char kUserCodePrefix[] = "BRON";

}  // namespace product_names
