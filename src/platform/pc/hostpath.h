// Host paths as the DOS view walks them: joined, cut to their folder, made
// real, and asked whether one lies inside another.
#pragma once
#include <string>

namespace plat::dosview {

std::string join(const std::string& dir, const std::string& name);
// The folder a host path lies in ("/" for "/x"), empty for a bare name.
std::string parent_of(const std::string& host);
bool is_dir(const std::string& host);
bool is_link(const std::string& host);
// The real path (links followed), empty when it does not exist.
std::string real_path(const std::string& p);
// path is root or lies below it (both real paths).
bool inside(const std::string& path, const std::string& root);

}  // namespace plat::dosview
