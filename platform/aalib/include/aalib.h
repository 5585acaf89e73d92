// The audio kit: 48 numbered channels by sound kind, at most 8 sounding at once.
//   1-2 MP3 (streamed), 3-4 none, 5-6 ATRAC3, 7-16 Ogg Vorbis, 17-48 WAV.
#pragma once

enum AalibResult {
  AALIB_OK = 0,
  AALIB_BAD_CHANNEL = 1,
  AALIB_NOT_LOADED = 2,
  AALIB_NO_OUTPUT = -5,
  AALIB_LOAD_FAILED = -1,  // missing or undecodable file, or a channel that takes no such sound
  AALIB_INIT_FAILED = -1,  // no sound device: the channels still run, silently
};

enum AalibStatus {
  AALIB_STATUS_PLAYING = -3,
  AALIB_STATUS_PAUSED = -2,  // part of the kit's codes; no operation here pauses a channel
  AALIB_STATUS_STOPPED = -1,
};

int AalibInit();
int AalibLoad(const char* path, int channel, int toMemory);
int AalibPlay(int channel);
int AalibStop(int channel);
int AalibRewind(int channel);
int AalibSetAutoloop(int channel, int on);
int AalibGetStatus(int channel);
int AalibUnload(int channel);
