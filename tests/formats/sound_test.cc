// Sound formats, made by sox, flac, oggenc and csvmidi, held against
// soxi, file, metaflac, ogginfo and midicsv.

#include <algorithm>
#include <cctype>

#include "format_fixture.h"

namespace bwx {
namespace {

class Sound : public test::FormatTest {};

TEST_F(Sound, WavHeadersMatchSoxi) {
  BWX_NEED_TOOLS("sox", "soxi", "file");
  sh("sox -n -r 8000 -c 2 -b 16 t.wav synth 0.01 sine 440");
  // "RIFF (little-endian) data, WAVE audio, Microsoft PCM, 16 bit, stereo 8000 Hz"
  const std::string f = sh("file -b t.wav");
  auto soxi = [&](const char* option) {
    return std::stoull(sh(std::string("soxi ") + option + " t.wav"));
  };
  lay("WAV headers", "t.wav");
  EXPECT_EQ(value("ckID", 0), "RIFF");
  EXPECT_EQ(num("ckSize", 0) + 8, file_.size());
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
  EXPECT_EQ(layout_.end, file_.size());
}

// FORM, then chunks walked by their sizes: sox writes a COMT chunk
// before COMM, and SSND holds the samples up to the end of the file.
TEST_F(Sound, AiffChunksMatchSoxi) {
  BWX_NEED_TOOLS("sox", "soxi");
  sh("sox -n -r 8000 -c 2 -b 16 t.aiff synth 0.01 sine 440");
  auto soxi = [&](const char* option) {
    return std::stoull(sh(std::string("soxi ") + option + " t.aiff"));
  };
  lay("AIFF FORM header", "t.aiff");
  EXPECT_EQ(value("ckID"), "FORM");
  EXPECT_EQ(num("ckSize") + 8, file_.size());
  EXPECT_EQ(value("formType"), "AIFF");
  lay("AIFF chunk", "t.aiff", 12);
  std::vector<std::string> ids;
  FileOffset comm = 0;
  for (;;) {
    ids.push_back(value("ckID"));
    if (ids.back() == "COMM") comm = layout_.base;
    if (layout_.end >= file_.size()) break;
    next();
  }
  EXPECT_EQ(ids.back(), "SSND");
  EXPECT_EQ(layout_.end, file_.size());
  ASSERT_NE(comm, 0u);
  lay("AIFF COMM chunk", "t.aiff", comm);
  EXPECT_EQ(num("ckSize"), 18u);
  EXPECT_EQ(num("numChannels"), soxi("-c"));
  EXPECT_EQ(num("numSampleFrames"), soxi("-s"));
  EXPECT_EQ(num("sampleSize"), soxi("-p"));
  // 8000 as a big-endian 80-bit extended number: exponent 16383 + 12, mantissa 8000 << 51.
  EXPECT_EQ(value("sampleRate"), std::to_string(soxi("-r")));
  EXPECT_EQ(test::readFile(path("t.aiff")).substr(at("sampleRate"), 3), "\x40\x0B\xFA");
}

TEST_F(Sound, MidiChunksMatchMidicsv) {
  BWX_NEED_TOOLS("csvmidi", "midicsv");
  tmp_.write("m.csv",
             "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
             "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 90\n2, 480, Note_off_c, 0, 60, 0\n"
             "2, 480, End_track\n0, 0, End_of_file\n");
  sh("csvmidi m.csv m.mid");
  // "0, 0, Header, 1, 2, 480": format, tracks, division.
  std::smatch m;
  const std::string back = sh("midicsv m.mid");
  ASSERT_TRUE(std::regex_search(back, m, std::regex(R"(0, 0, Header, (\d+), (\d+), (\d+))")));
  lay("MIDI header chunk", "m.mid");
  EXPECT_EQ(value("MThd"), "MThd");
  EXPECT_EQ(num("length"), 6u);
  EXPECT_EQ(num("format"), std::stoull(m[1]));
  EXPECT_EQ(num("ntrks"), std::stoull(m[2]));
  EXPECT_EQ(num("division"), std::stoull(m[3]));
  // The tracks one after the other, the last ending at the end of the file.
  lay("MIDI track chunk", "m.mid", 14);
  for (std::uint64_t t = 1; t < std::stoull(m[2]); ++t) {
    EXPECT_EQ(value("MTrk"), "MTrk");
    next();
  }
  EXPECT_EQ(value("MTrk"), "MTrk");
  EXPECT_EQ(layout_.end, file_.size());
  // The second track's events end with End of Track, FF 2F 00.
  EXPECT_EQ(value("events").substr(value("events").size() - 8), "FF 2F 00");
}

TEST_F(Sound, FlacStreaminfoMatchesMetaflac) {
  BWX_NEED_TOOLS("sox", "flac", "metaflac");
  sh("sox -n -r 44100 -c 2 -b 16 t.wav synth 0.3 sine 440 && flac -s -f t.wav -o t.flac");
  // "minimum blocksize: 4096 samples", "sample_rate: 44100 Hz", "MD5 signature: 898c..."
  const std::string l = sh("metaflac --list --block-number=0 t.flac");
  auto field = [&](const std::string& name) {
    return std::stoull(test::grab(l, name + R"(: (\d+))"));
  };
  lay("FLAC STREAMINFO", "t.flac");
  EXPECT_EQ(layout_.end, 4u + 4 + 34);
  EXPECT_EQ(value("fLaC"), "fLaC");
  EXPECT_EQ(value("last,type,size"), "0 0 34");  // not last, STREAMINFO, 34 bytes
  EXPECT_EQ(num("min block size"), field("minimum blocksize"));
  EXPECT_EQ(num("max block size"), field("maximum blocksize"));
  EXPECT_EQ(value("min frame size"), std::to_string(field("minimum framesize")));
  EXPECT_EQ(value("max frame size"), std::to_string(field("maximum framesize")));
  std::istringstream parts(value("rate,ch,bps,N"));
  std::uint64_t rate, channels, bits, high;
  ASSERT_TRUE(parts >> rate >> channels >> bits >> high);
  EXPECT_EQ(rate, field("sample_rate"));
  EXPECT_EQ(channels + 1, field("channels"));
  EXPECT_EQ(bits + 1, field("bits-per-sample"));
  EXPECT_EQ(high << 32 | num("samples low"), field("total samples"));
  std::string md5 = value("MD5 checksum");
  md5.erase(std::remove(md5.begin(), md5.end(), ' '), md5.end());
  for (char& c : md5) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(md5, test::grab(l, R"(MD5 signature: ([0-9a-f]+))"));
}

// The first page opens the stream (its serial from oggenc -s), the last
// closes it with the number of samples as its granule position.
TEST_F(Sound, OggPagesMatchOgginfo) {
  BWX_NEED_TOOLS("sox", "oggenc", "ogginfo", "soxi");
  sh("sox -n -r 44100 -c 2 -b 16 t.wav synth 0.05 sine 440 && oggenc -Q -s 12345 t.wav -o t.ogg");
  // "New logical stream (#1, serial: 00003039): type vorbis"
  const std::string info = sh("ogginfo t.ogg");
  lay("Ogg page header", "t.ogg");
  EXPECT_EQ(value("capture_pattern"), "OggS");
  EXPECT_EQ(num("stream_structure"), 0u);
  EXPECT_EQ(num("header_type_flag"), 2u);  // beginning of stream
  EXPECT_EQ(num("granule_position"), 0u);
  EXPECT_EQ(num("bitstream_serial_number"),
            std::stoull(test::grab(info, R"(serial: ([0-9a-f]+))"), nullptr, 16));
  EXPECT_EQ(num("bitstream_serial_number"), 12345u);
  EXPECT_EQ(num("page_sequence_number"), 0u);
  EXPECT_EQ(layout_.end - layout_.base, 27 + num("number_page_segments"));
  const std::string bytes = test::readFile(path("t.ogg"));
  lay("Ogg page header", "t.ogg", static_cast<FileOffset>(bytes.rfind("OggS")));
  EXPECT_EQ(num("header_type_flag") & 4, 4u);  // end of stream
  EXPECT_EQ(num("granule_position"), std::stoull(sh("soxi -s t.wav")));
  EXPECT_EQ(num("bitstream_serial_number"), 12345u);
  EXPECT_NE(info.find("Logical stream 1 ended"), std::string::npos);
}

}  // namespace
}  // namespace bwx
