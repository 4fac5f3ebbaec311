# A looping stream through SDL's audio device, with the disk driver writing the
# output to a file that the test then checks for a seam. It runs only in this
# entry (it skips without the disk driver).
set(own_entries "SdlDiskAudio.*")
add_test(NAME sound_sdl_disk_seam COMMAND tests_sound --gtest_filter=SdlDiskAudio.*)
set_tests_properties(sound_sdl_disk_seam PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_BINARY_DIR}/sound-seam.raw;DRESMUL_SEAM_CAPTURE=${CMAKE_BINARY_DIR}/sound-seam.raw"
    LABELS sound
    TIMEOUT 120)
