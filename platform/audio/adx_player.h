// The ADX player of the audio kit: plays one ADX stream or AHX clip (a file or
// a block in memory) once or looping at its loop points, decoding ahead into a queue of
// output buffers at each server step. Statuses are the kit's.
#pragma once
#include "platform/audio/adx_format.h"
#include "platform/audio/audio_output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

class AdxPlayer {
public:
    enum Status { kStop = 0, kDecInfo = 1, kPrep = 2, kPlaying = 3, kDecEnd = 4, kPlayEnd = 5, kError = 6 };

    AdxPlayer();
    ~AdxPlayer();
    AdxPlayer(const AdxPlayer&) = delete;
    AdxPlayer& operator=(const AdxPlayer&) = delete;

    // A missing or bad file leaves the player in the error status. The header's
    // loop points are always kept; `loop` repeats a stream without them whole.
    void StartFile(const std::string& hostPath, bool loop);
    void StartMemory(const std::uint8_t* data, std::size_t size, bool loop);
    void Stop();
    void Pause(bool on);
    bool IsPaused() const { return paused_; }
    Status GetStatus() const { return status_; }
    // Decodes ahead and updates the status; once a frame (AdxServerAll).
    void Server();

    // Output volume in tenths of a decibel (-960 to 0), pan -15 to 15,
    // transpose in semitones and cents, a two-axis position (-128 to 128).
    void SetOutVol(int tenthsDb);
    void SetOutPan(int pan);
    void SetTranspose(int semitones, int cents);
    void SetPosition(int x, int z);
    int OutVol() const { return outVol_; }
    int OutPan() const { return outPan_; }

    // Samples played (per channel, counting every loop pass) and the header's
    // length and rate; 0 before a header was read.
    std::int64_t PlayedSamples() const;
    std::uint32_t Samples() const { return header_.samples; }
    int Rate() const { return header_.rate; }
    // A failed read is remembered until cleared (the voice channels ask).
    int ErrorCode() const { return errorCode_; }
    void ClearErrorCode() { errorCode_ = 0; }
    // The last problem in words, for the log.
    const std::string& LastError() const { return error_; }

private:
    void Begin(bool loop);
    bool DecodeChunk();
    // The next chunk of a clip decoded whole (AHX).
    bool QueueDecoded();
    bool Loops() const;
    void ApplyPan();

    SourceId source_ = 0;
    std::vector<std::uint8_t> data_;
    AdxHeader header_;
    AdxDecoder decoder_;
    std::vector<std::int16_t> pcm_;
    bool ahx_ = false;
    std::vector<std::int16_t> ahxPcm_; // a whole AHX clip
    Status status_ = kStop;
    bool loop_ = false;
    bool paused_ = false;
    bool decodeDone_ = false;
    std::uint32_t nextFrame_ = 0;  // block frame to decode next
    std::uint32_t decodePos_ = 0;  // sample of the stream decoded next
    std::uint32_t skip_ = 0;       // samples to drop after a jump to the loop start
    std::uint32_t passQueued_ = 0; // samples queued since the start or the last jump back
    std::int64_t unqueued_ = 0;    // samples of buffers already played
    std::int64_t silentPlayed_ = 0;
    int outVol_ = 0;
    int outPan_ = 0;
    int posX_ = 0, posZ_ = 0;
    bool positioned_ = false;
    int errorCode_ = 0;
    std::string error_;
};

// The kit's output mode: mono centres every player.
void AdxSetMonoOutput(bool mono);
bool AdxMonoOutput();

// The kit's server step: every live player's Server, once a frame.
void AdxServerAll();

} // namespace platform::audio
