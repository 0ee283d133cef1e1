// The searches under way: a search record names its search by a number kept
// in its own state bytes; the 64 latest searches are kept.
#pragma once

namespace plat::dosview {

// Ends every search (the drives are gone).
void forget_searches();

}  // namespace plat::dosview
