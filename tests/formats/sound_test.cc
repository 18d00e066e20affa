// Sound formats, made by sox, held against soxi and file.

#include "format_fixture.h"

namespace bwx {
namespace {

class Sound : public test::FormatTest {};

TEST_F(Sound, WavHeadersMatchSoxi) {
  BWX_NEED_TOOLS("sox", "soxi", "file");
  sh("sox -n -r 8000 -c 2 -b 16 t.wav synth 0.01 sine 440");
  // "RIFF (little-endian) data, WAVE audio, Microsoft PCM, 16 bit, stereo 8000 Hz"
  const std::string f = sh("file -b t.wav");
  auto soxi = [&](const char* option) { return std::stoull(sh(std::string("soxi ") + option + " t.wav")); };
  lay("WAV headers", "t.wav");
  EXPECT_EQ(value("ckID", 0), "RIFF");
  EXPECT_EQ(num("ckSize", 0) + 8, file_.fileSize);
  EXPECT_EQ(value("WAVEID"), "WAVE");
  EXPECT_EQ(value("ckID", 1), "fmt ");
  EXPECT_EQ(num("wFormatTag"), 1u);
  EXPECT_NE(f.find("Microsoft PCM"), std::string::npos);
  EXPECT_EQ(num("nChannels"), soxi("-c"));
  EXPECT_EQ(num("nSamplesPerSec"), soxi("-r"));
  EXPECT_EQ(num("wBitsPerSample"), soxi("-p"));
  EXPECT_EQ(num("nBlockAlign"), soxi("-c") * soxi("-p") / 8);
  EXPECT_EQ(num("nAvgBytesPerSec"), soxi("-r") * num("nBlockAlign"));
  // The chunks behind the fmt chunk, walked by their sizes, end with the
  // samples: the data chunk holds every sample frame.
  lay("RIFF chunk", "t.wav", 12);
  while (value("ckID") != "data") next();
  EXPECT_EQ(num("ckSize"), soxi("-s") * soxi("-c") * soxi("-p") / 8);
  EXPECT_EQ(layout_.end, file_.fileSize);
}

}  // namespace
}  // namespace bwx
