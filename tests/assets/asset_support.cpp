/*
 * Resolves paths under the repository's data folder and decodes pictures from it for the asset
 * checks.
 */
#include "asset_support.h"

#include <stdexcept>

#include "temp_data_dir.h"

namespace assettest {

std::filesystem::path dataDir() {
  return testsupport::repoDataDir();
}

std::filesystem::path dataFile(const std::string& relative) {
  return dataDir() / relative;
}

testsupport::Picture readData(const std::string& relative) {
  auto picture = testsupport::readPicture(dataFile(relative).string());
  // An empty result throws with the data/-relative path, so callers only ever receive a decoded
  // picture.
  if (!picture) throw std::runtime_error("cannot decode data/" + relative);
  return *picture;
}

}  // namespace assettest
