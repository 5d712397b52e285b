/*
 * Filters trigger enters by tag, so each "Ground" contact sounds anew.
 */
#include "tables/dice_sound.h"

#include "core/audio_manager.h"

void DiceSound::OnTriggerEnter(rt::Collider& other) {
    if (other.Tag() == "Ground") AudioManager::Play("GiftShake");
}
