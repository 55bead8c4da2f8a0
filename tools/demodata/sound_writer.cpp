// Sound writers. The ADX encoder predicts each sample from the two before it
// with the stream's fixed filter, as the decoder will, and codes the
// remainder in 4 bits with one scale per 32 samples.
#include "tools/demodata/sound_writer.h"

#include "tools/demodata/ahx_writer.h"
#include "tools/demodata/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace demodata {

namespace {

// A coded block takes 18 bytes: a 2-byte scale, then 32 samples at two to a byte. The header
// states this size and the loop offsets are counted in it, so the three must change together.
constexpr int kBlockSamples = 32;
constexpr int kBlockBytes = 18;
// The filter's cutoff in Hz. It shapes the predictor below and is also written to the header, from
// which a decoder derives the same predictor.
constexpr int kCutoff = 500;

// The text goes in without its terminating zero; a format that needs one pushes it separately, as
// AfsArchive does.
void PutBytes(Bytes& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

// Grows with zeros and never shortens, so a buffer already past `size` stays as it is.
void PadTo(Bytes& out, std::size_t size) {
    if (out.size() < size) out.resize(size, 0);
}

} // namespace

// The amplitude is a share of full scale and must stay within 1.0 for the samples to fit 16 bits.
// The phase comes from the frame index rather than a running sum, so long tones don't drift.
Pcm SoundTone(double hz, int frames, int channels, int rate, double amplitude) {
    Pcm pcm(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * amplitude * 32767.0));
        for (int c = 0; c < channels; ++c) pcm[static_cast<std::size_t>(i) * channels + c] = v;
    }
    return pcm;
}

Pcm SoundNoise(int frames, int rate, double amplitude) {
    (void)rate;
    Pcm pcm(static_cast<std::size_t>(frames));
    std::uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i) {
        // The state wraps at 32 bits. Bits 16 to 30 give 0 to 32767, which the next line maps to
        // -1.0 to 1.0. The fixed seed makes each run write the same samples.
        seed = seed * 1103515245u + 12345u;
        const double v = static_cast<double>((seed >> 16) & 0x7FFF) / 16383.5 - 1.0;
        pcm[i] = static_cast<std::int16_t>(std::lround(v * amplitude * 32767.0));
    }
    return pcm;
}

// One channel: each interval opens with 24 samples at 16000 and is silent after. `interval` must
// not be 0, and at 24 or less the clicks merge into a constant level.
Pcm SoundClicks(int frames, int interval) {
    Pcm pcm(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[i] = (i % interval) < 24 ? 16000 : 0;
    return pcm;
}

// Writes a 64-byte header, then for each block of 32 samples one 18-byte piece per channel in
// turn. Each piece is coded in two passes: the first finds the scale, the second codes against the
// decoder's own output. `channels` and `rate` must not be 0.
Bytes AdxEncode(const Pcm& pcm, int channels, int rate, std::uint32_t loopStart, std::uint32_t loopEnd) {
    const std::uint32_t samples = static_cast<std::uint32_t>(pcm.size() / channels);
    const bool loop = loopEnd > loopStart;
    // Predictor coefficients in 12-bit fixed point, as the decoder computes them.
    const double a = M_SQRT2 - std::cos(2.0 * M_PI * kCutoff / rate);
    const double b = M_SQRT2 - 1.0;
    // The root is always real, since a - b is 1 minus a cosine. At 48000 Hz c is about 0.903,
    // which gives coefficients of about 7400 and -3343.
    const double c = (a - std::sqrt((a + b) * (a - b))) / b;
    const int c1 = static_cast<int>(std::lrint(c * 2.0 * 4096.0));
    const int c2 = static_cast<int>(std::lrint(-(c * c) * 4096.0));

    Bytes out;
    const std::uint32_t dataOffset = 0x40;
    PutBE16(out, 0x8000);
    // The distance from byte 4 to the sample data, so 0x3C for data at 0x40.
    PutBE16(out, static_cast<std::uint16_t>(dataOffset - 4));
    out.push_back(3);
    out.push_back(kBlockBytes);
    out.push_back(4);
    out.push_back(static_cast<unsigned char>(channels));
    PutBE32(out, static_cast<std::uint32_t>(rate));
    PutBE32(out, samples);
    PutBE16(out, kCutoff);
    out.push_back(3); // version
    out.push_back(0);
    PutBE16(out, 0);                       // loop alignment samples
    PutBE16(out, loop ? 1 : 0);            // loop flag (version 3)
    PutBE32(out, loop ? 1 : 0);            // loop enabled
    PutBE32(out, loop ? loopStart : 0);    // loop start sample
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(kBlockBytes * channels);
    // Byte position of the block that holds the loop start, rounded down. For stereo from sample
    // 24000: 750 blocks of 36 bytes, plus 64, is 27064.
    PutBE32(out, loop ? dataOffset + loopStart / kBlockSamples * frameBytes : 0);
    PutBE32(out, loop ? loopEnd : 0);      // loop end sample
    // The end rounds up to a whole block, so the block holding the last looped sample is included:
    // sample 72000 in stereo gives 64 + 2250 * 36 = 81064.
    PutBE32(out, loop ? dataOffset + (loopEnd + kBlockSamples - 1) / kBlockSamples * frameBytes : 0);
    // The mark's six bytes must end right at the data offset, so the zeros stop at byte 58.
    PadTo(out, dataOffset - 6);
    PutBytes(out, "(c)CRI");

    // The last two decoded samples of each channel. They carry over from block to block, since the
    // decoder doesn't reset its history either.
    std::vector<int> s1(channels, 0), s2(channels, 0);
    const std::uint32_t frames = (samples + kBlockSamples - 1) / kBlockSamples;
    for (std::uint32_t f = 0; f < frames; ++f) {
        for (int ch = 0; ch < channels; ++ch) {
            auto at = [&](std::uint32_t i) -> int {
                const std::uint32_t n = f * kBlockSamples + i;
                // Past the end the last block is filled with silence: 33 samples make two blocks,
                // while the header keeps the true count of 33.
                return n < samples ? pcm[static_cast<std::size_t>(n) * channels + ch] : 0;
            };
            // Largest remainder against an ideal prediction sets the scale.
            int p1 = s1[ch], p2 = s2[ch], peak = 0;
            for (int i = 0; i < kBlockSamples; ++i) {
                const int predicted = (c1 * p1 + c2 * p2) >> 12;
                const int x = at(i);
                peak = std::max(peak, std::abs(x - predicted));
                p2 = p1;
                p1 = x;
            }
            // Rounds up so that the peak fits in 7 steps: a peak of 100 gives scale 15, and 100 /
            // 15 rounds to 7. The minimum of 1 keeps a silent block from dividing by zero.
            int scale = std::max(1, (peak + 6) / 7);
            if (scale > 0x7FFF) scale = 0x7FFF;
            PutBE16(out, static_cast<std::uint16_t>(scale));
            unsigned char packed[16] = {};
            for (int i = 0; i < kBlockSamples; ++i) {
                // This pass predicts from decoded samples, not the originals. Otherwise the
                // rounding errors would build up in the decoder unseen by the encoder.
                const int predicted = (c1 * s1[ch] + c2 * s2[ch]) >> 12;
                int d = static_cast<int>(std::lround(static_cast<double>(at(i) - predicted) / scale));
                // The decoded history differs a little from the originals used for the peak, so a
                // remainder can still fall outside the 4-bit range.
                d = std::clamp(d, -8, 7);
                const int decoded = std::clamp(d * scale + predicted, -32768, 32767);
                s2[ch] = s1[ch];
                s1[ch] = decoded;
                // The earlier sample of a pair takes the high half of the byte, and negatives are
                // stored in two's complement: -1 becomes 0xF.
                packed[i / 2] |= static_cast<unsigned char>((d & 0xF) << (i % 2 ? 0 : 4));
            }
            out.insert(out.end(), packed, packed + 16);
        }
    }
    return out;
}

// The table takes 8 bytes plus 8 per file and has to end by 0x800, where the first file starts,
// which allows up to 255 files.
Bytes AfsArchive(const std::vector<Bytes>& files) {
    Bytes out;
    PutBytes(out, "AFS");
    out.push_back(0);
    PutLE32(out, static_cast<std::uint32_t>(files.size()));
    std::uint32_t at = 0x800;
    for (const Bytes& f : files) {
        PutLE32(out, at);
        PutLE32(out, static_cast<std::uint32_t>(f.size()));
        // Must round just as the padding below does, or the table points to the wrong places. A
        // first file of 3000 bytes ends at 5048, so the second starts at 6144.
        at = (at + static_cast<std::uint32_t>(f.size()) + 0x7FF) & ~0x7FFu;
    }
    for (const Bytes& f : files) {
        PadTo(out, (out.size() + 0x7FF) & ~std::size_t{0x7FF});
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

Bytes CueSheetBank(const std::vector<CueData>& cues) {
    Bytes out;
    PutBytes(out, "ZCSB");
    PutLE32(out, static_cast<std::uint32_t>(cues.size()));
    // Samples start after the 8-byte head and a 16-byte entry per cue: at byte 168 for ten cues.
    // Offsets count from the bank's start, and the samples must follow in entry order.
    std::uint32_t at = 8 + 16 * static_cast<std::uint32_t>(cues.size());
    for (const CueData& cue : cues) {
        PutLE32(out, at);
        // The length in frames, while the offset below advances by the samples of all channels at
        // 2 bytes each.
        PutLE32(out, static_cast<std::uint32_t>(cue.pcm.size() / cue.channels));
        PutLE32(out, static_cast<std::uint32_t>(cue.rate));
        PutLE16(out, static_cast<std::uint16_t>(cue.channels));
        PutLE16(out, cue.loop ? 1 : 0);
        at += static_cast<std::uint32_t>(cue.pcm.size() * 2);
    }
    for (const CueData& cue : cues)
        for (std::int16_t v : cue.pcm) PutLE16(out, static_cast<std::uint16_t>(v));
    return out;
}

namespace {

// Writes 7 bits a byte, highest group first, with the top bit set on all but the last byte: 480
// becomes 0x83 0x60. The groups are collected lowest first, then written in reverse. Four bytes
// hold values below 2^28.
void PutVarLen(Bytes& out, std::uint32_t v) {
    unsigned char bytes[4];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) && n < 4) bytes[n++] = static_cast<unsigned char>((v & 0x7F) | 0x80);
    while (n--) out.push_back(bytes[n]);
}

} // namespace

Bytes SequenceFile(int division, const std::vector<SequenceEvent>& events) {
    // The track is built first because its byte length is written ahead of it.
    Bytes track;
    for (const SequenceEvent& e : events) {
        PutVarLen(track, e.delta);
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    Bytes out;
    PutBytes(out, "MThd");
    PutBE32(out, 6);
    PutBE16(out, 0);
    PutBE16(out, 1);
    PutBE16(out, static_cast<std::uint16_t>(division));
    PutBytes(out, "MTrk");
    PutBE32(out, static_cast<std::uint32_t>(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

Bytes DemoSequence() {
    // The two loop markers stand at ticks 0 and 720, which is 0.75 s at this tempo.
    return SequenceFile(480, {
        {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, // 500,000 us a quarter: 120
        {0, {0xB0, 32, 1}},                        // channel 0 plays bank 1
        {0, {0xC0, 2}},                            // cue 2
        {0, {0xB0, 7, 100}},                       // volume
        {0, {0xB0, 10, 64}},                       // pan
        {0, {0xB0, 31, 2}},                        // loop marker: two passes
        {0, {0x90, 60, 100}},                      // note on
        {240, {0x80, 60, 0}},                      // note off
        {0, {0xB0, 64, 127}},                      // hold on
        {240, {0x90, 62, 80}},
        {120, {0x80, 62, 0}},                      // held: keeps sounding
        {0, {0xB0, 64, 0}},                        // hold off
        {120, {0xB0, 31, 2}},                      // loop marker: back
        {480, {0xFF, 0x2F, 0x00}},                 // end of track
    });
}

bool WriteDemoSounds(const std::string& root) {
    constexpr int kRate = 48000;
    // Music: two seconds of a 440 Hz tone looping from 0.5 s to 1.5 s.
    const Pcm music = SoundTone(440.0, 2 * kRate, 2, kRate);
    // The looped second holds 440 whole cycles, so the tone meets itself in phase at the seam.
    // After a failed write, `ok` keeps the later files from being made or written.
    bool ok = WriteFile(root + "ADX/advsng_1.adx", AdxEncode(music, 2, kRate, kRate / 2, kRate * 3 / 2));
    ok = ok && WriteFile(root + "ADX/title.adx", AdxEncode(SoundTone(330.0, kRate, 2, kRate), 2, kRate));
    // Voice clips: a short tone and a burst of noise, and a tone in the kit's
    // AHX coding at its usual rate.
    constexpr int kAhxRate = 22050;
    const std::vector<Bytes> clips = {AdxEncode(SoundTone(660.0, kRate / 4, 1, kRate), 1, kRate),
                                      AdxEncode(SoundNoise(kRate / 4, kRate), 1, kRate),
                                      AhxEncode(SoundTone(440.0, kAhxRate / 2, 1, kAhxRate), kAhxRate)};
    ok = ok && WriteFile(root + "event_adx.afs", AfsArchive(clips));
    ok = ok && WriteFile(root + "event_adx_e.afs", AfsArchive(clips));
    // Cue sheets: the system and common banks of the menu, a stage bank and a
    // character bank, each cue a short tone, noise or clicks.
    std::vector<CueData> cues;
    for (int i = 0; i < 8; ++i) cues.push_back({SoundTone(300.0 + 100.0 * i, kRate / 8, 1, kRate), 1, kRate, false});
    cues.push_back({SoundNoise(kRate / 8, kRate), 1, kRate, false});
    // Four clicks, 6000 samples apart in 24000, so the rhythm stays even across the loop.
    cues.push_back({SoundClicks(kRate / 2, kRate / 8), 1, kRate, true});
    const Bytes bank = CueSheetBank(cues);
    for (const char* folder : {"MLT/menu/0.csb", "MLT/menu/1.csb", "MLT/stg00/4.csb", "MLT/stg00/5.csb",
                               "MLT/e_test/0.csb", "MLT/e0000/4.csb"})
        ok = ok && WriteFile(root + folder, bank);
    // The pet stages' banks: their effects in slot 5.
    for (const char* folder : {"MLT/bank12_n_garden/5.csb", "MLT/bank12_h_garden/5.csb", "MLT/bank12_d_garden/5.csb",
                               "MLT/bank12_race/5.csb", "MLT/bank12_r_ent/5.csb", "MLT/bank12_kinder/5.csb",
                               "MLT/bank12_karate/5.csb"})
        ok = ok && WriteFile(root + folder, bank);
    // Every character's effect and voice banks, in one- and two-player play
    // and both voice languages: the effects in slot 2, the voices in slot 3.
    for (int character = 0; character < 10; ++character) {
        // The longest name, such as "MPB/chr00_bj/3.csb", takes 19 bytes with its zero.
        char name[24];
        for (const char* form : {"MLT/chr%02d/2.csb", "MLT/chr%02d_b/2.csb", "MPB/chr%02d_j/3.csb",
                                 "MPB/chr%02d_e/3.csb", "MPB/chr%02d_bj/3.csb", "MPB/chr%02d_be/3.csb"}) {
            std::snprintf(name, sizeof name, form, character);
            ok = ok && WriteFile(root + name, bank);
        }
    }
    ok = ok && WriteFile(root + "MLT/e0000/e0000004000.mid", DemoSequence());
    // Two seconds of movie.
    ok = ok && WriteMovie(root + "movie/demo.sfd", 2 * kMovieRate);
    return ok;
}

} // namespace demodata
