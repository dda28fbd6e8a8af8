/*
 * Polls the game source every frame and starts the next playlist clip once the source has stopped,
 * while PlayPauseMusic and PlayLeaderboardMusic lay a second source over it. Both go through
 * playExtra, which ties the extra clip to the mute of the game source and to the car's engine.
 */
#include "game/level/MusicPlayer.hpp"

#include "game/level/GameController2.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MusicPlayer)

void MusicPlayer::describe(Describe<MusicPlayer>& d) {
  d.field("audioClipGame", &MusicPlayer::audioClipGame)
      .field("audioClipPause", &MusicPlayer::audioClipPause)
      .field("audioClipLeaderboard", &MusicPlayer::audioClipLeaderboard)
      .field("gameMusic", &MusicPlayer::gameMusic)
      .field("pauseMusic", &MusicPlayer::pauseMusic)
      .method("PlayPauseMusic", &MusicPlayer::PlayPauseMusic)
      .method("PlayLeaderboardMusic", &MusicPlayer::PlayLeaderboardMusic)
      .method("MuteNatureSound", &MusicPlayer::MuteNatureSound);
}

void MusicPlayer::update() {
  AudioSource* source = gameMusic.get();
  if (!source) {
    if (!warnedNoGameMusic_) Log::warning("MusicPlayer: gameMusic not set, the level has no music");
    warnedNoGameMusic_ = true;
    return;
  }
  // A muted source still counts as playing, so the playlist goes on while it is muted.
  // An empty playlist leaves the source silent; a switched-off source could not start a
  // track, so none is used up.
  if (source->isPlaying() || audioClipGame.empty() || !source->isActiveAndEnabled()) return;
  // With three clips the index runs 0, 1, 2, 0; this check also covers a playlist that was
  // shortened since the last start.
  if (curClip < 0 || curClip >= static_cast<int>(audioClipGame.size())) curClip = 0;
  source->clip = audioClipGame[static_cast<std::size_t>(curClip)];
  source->play();
  ++curClip;
  if (curClip >= static_cast<int>(audioClipGame.size())) curClip = 0;
}

void MusicPlayer::PlayPauseMusic(bool play) { playExtra(audioClipPause, play); }

void MusicPlayer::PlayLeaderboardMusic(bool play) { playExtra(audioClipLeaderboard, play); }

// Without a pauseMusic source only the clip is lost: the mute and the engine still follow `play`.
// When stopping, `clip` is not used, since both kinds of music share the one source.
void MusicPlayer::playExtra(const AudioClipRef& clip, bool play) {
  AudioSource* extra = pauseMusic.get();
  if (!extra) Log::warning("MusicPlayer: pauseMusic not set");
  if (play) {
    if (extra) {
      extra->clip = clip;
      extra->play();
    }
    MuteNatureSound(true);
  } else {
    if (extra) extra->stop();
    MuteNatureSound(false);
  }
  setCarEngine(!play);
}

// The player's state is read at the moment of the call, so with no GameController2 or a player on
// foot the engine stays as it is.
void MusicPlayer::setCarEngine(bool running) {
  GameController2* gc = GameController2::Instance.get();
  if (!gc || !gc->playerInCar) return;
  if (GameObject* car = gc->playerCar.get())
    if (CarController* controller = car->getComponentInChildren<CarController>(true))
      controller->setEngineRunning(running);
}

void MusicPlayer::MuteNatureSound(bool _mute) {
  if (AudioSource* source = gameMusic.get()) source->mute = _mute;
}

}  // namespace sv::game
