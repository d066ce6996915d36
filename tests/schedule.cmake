# How the tests share the machine: which of them listen to an audio server, which
# locks keep some of them apart, and in what order a fresh tree starts them.
#
# Labels, in the order scripts/test.sh runs them:
#   unit, ui      compute only, on every core, in the program's tree and the sanitizer tree.
#   reproducible  builds the program twice more; alone, before anything listens.
#   audio         the sound layer heard through a private server's null sink (tests/real_server).
#   e2e           the real program under Xvfb or weston, heard the same way (tests/real_desktop,
#                 and `reliability` in tests/real_server).
#   install       the installed tree and the .deb; install_own_speed also listens.
#   desktop, a11y, app, build
#                 a private X server, AT-SPI bus or compiler each; nothing listens.
# Every test that listens starts servers of its own (tests/support/pulse-rig.sh), so they
# may run side by side; nothing that compiles runs beside them, because PipeWire then lost
# the start of a new stream now and then.
#
# Locks:
#   pipewire_new_streams_<build>
#       Taken by each build's sound-server test on PipeWire, and both by each end-to-end test
#       on PipeWire. A recording in a new sample layout opens a new stream, and PipeWire lost
#       the first elements of such a stream, twice, while the forty answers ran beside the
#       sound-server test on the same two cores (paplay opens a stream every few seconds).
#       The quiz part plays paplay beside the program as the forty answers do, and so opens
#       streams at the same pace. The two builds' sound-server tests may run together.
#   morsequiz_install
#       The install tests install from the same finished build, so they take turns.
#   build_tree
#       The layers_* tests build in this tree; two Ninja runs in one tree at once fail
#       (one regenerating build.ninja while the other reads it, or both rewriting its log).
#
# Order: ctest starts the tests that took longest in the last run first. A fresh tree has
# no timings yet, and then they start in the order they are declared; tests/CMakeLists.txt
# therefore adds the folders of the longest listening tests first.

# The audio servers the listening tests run on; the plain test name runs on PulseAudio.
set(MORSEQUIZ_AUDIO_SERVERS pulseaudio pipewire)
function(morsequiz_test_name base server out)
    if(server STREQUAL "pulseaudio")
        set(${out} ${base} PARENT_SCOPE)
    else()
        set(${out} ${base}_${server} PARENT_SCOPE)
    endif()
endfunction()

# The builds whose sound-server tests this tree runs: its own, and the sanitizer tree's
# when scripts/test.sh names one, so that they share this tree's lanes and locks.
set(MORSEQUIZ_SANITIZED_TREE "" CACHE PATH
    "A build tree made with MORSEQUIZ_SANITIZE=ON whose sound-server tests run here too")
set(MORSEQUIZ_SOUND_SERVER_BUILDS plain)
if(MORSEQUIZ_SANITIZED_TREE)
    list(APPEND MORSEQUIZ_SOUND_SERVER_BUILDS sanitized)
endif()

# Gives a test the locks it takes, by its name. Called where each test is added, since a
# test's properties can only be set in its own folder.
function(morsequiz_schedule test)
    set(locks "")
    if(test STREQUAL "sound_audio_pipewire")
        set(locks pipewire_new_streams_plain)
    elseif(test STREQUAL "sanitized_sound_audio_pipewire")
        set(locks pipewire_new_streams_sanitized)
    elseif(test MATCHES "^e2e(_forty)?_pipewire$")
        foreach(build IN LISTS MORSEQUIZ_SOUND_SERVER_BUILDS)
            list(APPEND locks pipewire_new_streams_${build})
        endforeach()
    elseif(test MATCHES "^(install_tree|deb_package|install_own_speed)$")
        set(locks morsequiz_install)
    elseif(test MATCHES "^layers_")
        set(locks build_tree)
    endif()
    if(locks)
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
endfunction()
