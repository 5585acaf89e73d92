/*
 * Turns rendered float samples into file bytes. A mono WAV is built by hand as a RIFF header
 * followed by little-endian 16-bit samples. A stereo MP3 comes from feeding libmp3lame in chunks,
 * flushing it, then overwriting the reserved first frame with the LAME tag, which can only be
 * fetched after the flush. Both paths build the whole file in memory and pass it to one writer
 * that creates parent directories, truncates any old file and throws if the stream fails.
 */
#include "synth_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen::synth {

namespace {

// Writes the low `bytes` bytes of value, least significant first: 0x1234 with 2 bytes gives 0x34,
// then 0x12.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies only the four characters, leaving out the literal's terminating zero.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

int16_t toPcm16(float v) {
  // Clamping before scaling keeps the cast in range; 1.0 becomes 32767 and -1.0 becomes -32767.
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();  // a full disk shows up when the last bytes are flushed
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeWav(const std::filesystem::path& path, std::span<const float> mono) {
  constexpr uint32_t kChannels = 1, kBytesPerSample = 2, kFmtChunkSize = 16, kPcmFormat = 1;
  const auto dataBytes = static_cast<uint32_t>(mono.size() * kBytesPerSample);
  std::vector<uint8_t> out;
  putTag(out, "RIFF");
  // The RIFF size counts everything after its own 8-byte header. For 100 samples that is 4 + 24 +
  // 208 = 236.
  putLe(out, 4 + (8 + kFmtChunkSize) + (8 + dataBytes), 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLe(out, kFmtChunkSize, 4);
  putLe(out, kPcmFormat, 2);
  putLe(out, kChannels, 2);
  putLe(out, kSampleRate, 4);
  putLe(out, kSampleRate * kChannels * kBytesPerSample, 4);  // bytes per second
  putLe(out, kChannels * kBytesPerSample, 2);                // bytes per frame
  putLe(out, 8 * kBytesPerSample, 2);                        // bits per sample
  putTag(out, "data");
  putLe(out, dataBytes, 4);
  // Casting to uint16_t keeps the two's-complement bits, so -1 is written as 0xFF 0xFF.
  for (float v : mono) putLe(out, static_cast<uint16_t>(toPcm16(v)), 2);
  writeBytes(path, out);
}

namespace {

using LameHandle = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

constexpr int kLameQuality = 2;          // 0 best .. 9 fastest; 2 is LAME's "high quality"
constexpr int kEncodeChunk = 1152 * 16;  // frames handed to the encoder at a time

LameHandle openEncoder(int kbps) {
  LameHandle lame(lame_init(), &lame_close);
  if (!lame) throw std::runtime_error("lame_init failed");
  lame_set_num_channels(lame.get(), 2);
  lame_set_in_samplerate(lame.get(), kSampleRate);
  lame_set_out_samplerate(lame.get(), kSampleRate);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), kLameQuality);
  // Asks LAME to reserve the first frame, which insertLameTag fills once encoding is done.
  lame_set_bWriteVbrTag(lame.get(), 1);
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("lame_init_params failed");
  return lame;
}

void appendEncoded(std::vector<uint8_t>& out, const std::vector<uint8_t>& buffer, int written) {
  if (written < 0)
    throw std::runtime_error("MP3 encoding failed (" + std::to_string(written) + ")");
  // The scratch buffer is reused by every call, so only its first `written` bytes belong to this
  // call.
  out.insert(out.end(), buffer.begin(), buffer.begin() + written);
}

// LAME leaves an empty first frame for the tag, which is only known once everything is encoded.
void insertLameTag(lame_global_flags* lame, std::vector<uint8_t>& mp3) {
  std::vector<uint8_t> tag(mp3.size());
  const size_t size = lame_get_lametag_frame(lame, tag.data(), tag.size());
  // A size of zero means no tag was produced, and a larger one would not fit. In either case
  // nothing is written.
  if (size == 0 || size > tag.size()) throw std::runtime_error("no LAME tag frame");
  std::copy_n(tag.begin(), size, mp3.begin());
}

}  // namespace

void writeMp3(const std::filesystem::path& path, const Stereo& audio, int kbps) {
  LameHandle lame = openEncoder(kbps);
  std::vector<uint8_t> mp3;
  std::vector<uint8_t> buffer(kEncodeChunk * 5 / 4 + 7200);  // LAME's worst case for a chunk
  const int bufferSize = static_cast<int>(buffer.size());
  // The last chunk may be shorter: 20000 frames go in as 18432, then 1568.
  for (size_t at = 0; at < audio.frames(); at += kEncodeChunk) {
    const int n = static_cast<int>(std::min<size_t>(kEncodeChunk, audio.frames() - at));
    appendEncoded(
        mp3, buffer,
        lame_encode_buffer_ieee_float(lame.get(), audio.left.data() + at, audio.right.data() + at,
                                      n, buffer.data(), bufferSize));
  }
  // Flushing emits the frames still held inside the encoder; without it the end of the sound would
  // be missing.
  appendEncoded(mp3, buffer, lame_encode_flush(lame.get(), buffer.data(), bufferSize));
  insertLameTag(lame.get(), mp3);
  writeBytes(path, mp3);
}

}  // namespace assetgen::synth
