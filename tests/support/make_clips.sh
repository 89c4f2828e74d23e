#!/bin/sh
# Makes the small MPEG clips the tests play. Each is a few seconds of a moving test picture with a tone,
# at a tiny size, so decoding costs next to nothing. Run once per test run (a ctest fixture).
set -eu
out=${1:?usage: make_clips.sh OUTDIR}
mkdir -p "$out"
cd "$out"
[ -f .done ] && exit 0

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
video="-f lavfi -i testsrc2=size=176x144:rate=25"
audio="-f lavfi -i sine=frequency=440:sample_rate=48000"

# MPEG-2 program stream with audio, 3 s (75 frames), a GOP of 12.
ff $video $audio -t 3 -c:v mpeg2video -g 12 -b:v 400k -c:a mp2 -b:a 64k -f vob ps.mpg
# MPEG-1 system stream with audio, 3 s.
ff $video $audio -t 3 -c:v mpeg1video -g 12 -b:v 400k -c:a mp2 -b:a 64k -f mpeg m1.mpg
# MPEG-2 elementary video stream, 4 s (100 frames): its container states no length.
ff $video -t 4 -c:v mpeg2video -g 12 -b:v 400k -f mpeg2video es.m2v
# MPEG-1 elementary video stream, 2 s.
ff $video -t 2 -c:v mpeg1video -g 12 -b:v 400k -f mpeg1video es.mpv
# Short clips for end-of-clip and list play runs, 2 s each.
ff $video $audio -t 2 -c:v mpeg2video -g 12 -b:v 400k -c:a mp2 -b:a 64k -f vob short1.mpg
ff $video $audio -t 2 -c:v mpeg2video -g 12 -b:v 400k -c:a mp2 -b:a 64k -f vob short2.mpg
# A longer program stream for seeks, 12 s.
ff $video $audio -t 12 -c:v mpeg2video -g 12 -b:v 400k -c:a mp2 -b:a 64k -f vob long.mpg
# The first half of a program stream: a clip cut off in the middle of a pack.
size=$(wc -c < long.mpg)
head -c $((size / 2 + 1001)) long.mpg > truncated.mpg

# Recordings joined byte for byte, each with a clock of its own: the clip plays as one of their summed
# length. Each recording has a picture size of its own, so a test can tell which one is showing. Tiny
# pictures at a low rate: 30 s cost little to make and to play.
rec() { # name size seconds [clock offset]
    ff -f lavfi -i "testsrc2=size=$2:rate=25" $audio -t "$3" ${4:+-output_ts_offset "$4"} \
        -c:v mpeg2video -g 12 -b:v 100k -c:a mp2 -b:a 64k -f vob "$1"
}
rec rec7.mpg 64x48 7
rec rec30.mpg 80x64 30
rec rec3.mpg 96x64 3
rec rec4.mpg 64x48 4
rec rec5late.mpg 80x64 5 100 # its clock starts 100 s on
cat rec7.mpg rec30.mpg > joined2.mpg
cat rec7.mpg rec30.mpg rec3.mpg > joined3.mpg
cat rec4.mpg rec5late.mpg > forward.mpg
rm rec30.mpg rec3.mpg rec4.mpg rec5late.mpg
# One recording whose 33-bit clock wraps 3.7 s in: no jump.
rec wrapped.mpg 64x48 7 95440
touch .done
