#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the small MPEG clips the tests play. Each is a few seconds of a moving test picture with a tone,
# at a tiny size, so decoding costs next to nothing. Run once per test run (a ctest fixture).
set -eu
out=${1:?usage: make_clips.sh OUTDIR}
# Made once per version of this script: a build folder that has the clips of an older one makes them anew.
stamp=$(cksum < "$0")
mkdir -p "$out"
cd "$out"
[ -f .done ] && [ "$(cat .done)" = "$stamp" ] && exit 0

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
# Diagonal stripes that move 8 pixels a field, so that combing shows on every edge, in interlaced and
# progressive clips of 2 s: 576i top field first (25 frames, 50 fields a second), 480i bottom field first
# (29.97 frames), 576p (25 frames), and a clip whose first second is progressive and its second interlaced.
stripes() { # size, rate (of the fields), pixels a picture moves as a share of the width
    echo "nullsrc=size=$1:rate=$2,geq=lum='128+96*sin(2*PI*(X+Y)/36)':cb=128:cr=128,trim=end_frame=1,loop=loop=-1:size=1,scroll=horizontal=$3"
}
field=0.0111111 # 8 of 720 pixels
mpeg2="-c:v mpeg2video -b:v 4M -g 12"
interlaced="-flags +ilme+ildct"
ff -f lavfi -i "$(stripes 720x576 50 $field),tinterlace=mode=interleave_top,setfield=tff" -t 2 $mpeg2 \
    $interlaced -top 1 -f vob i576tff.mpg
ff -f lavfi -i "$(stripes 720x480 60000/1001 $field),tinterlace=mode=interleave_bottom,setfield=bff" -t 2 \
    $mpeg2 $interlaced -top 0 -f vob i480bff.mpg
ff -f lavfi -i "$(stripes 720x576 25 0.0222222)" -t 2 $mpeg2 -f vob p576.mpg
ff -f lavfi -i "$(stripes 720x576 25 0.0222222)" -t 1 $mpeg2 -f mpeg2video mixed-p.m2v
ff -f lavfi -i "$(stripes 720x576 50 $field),tinterlace=mode=interleave_top,setfield=tff" -t 1 $mpeg2 \
    $interlaced -top 1 -f mpeg2video mixed-i.m2v
cat mixed-p.m2v mixed-i.m2v > mixed.m2v
ff -fflags +genpts -r 25 -i mixed.m2v -c copy -f vob mixed.mpg
rm mixed-p.m2v mixed-i.m2v mixed.m2v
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
# The long recording first: a clip whose clock starts again only 30 s in.
cat rec30.mpg rec7.mpg > latejoin.mpg
cat rec4.mpg rec5late.mpg > forward.mpg
rm rec30.mpg rec3.mpg rec4.mpg rec5late.mpg
# One recording whose 33-bit clock wraps 3.7 s in: no jump.
rec wrapped.mpg 64x48 7 95440
echo "$stamp" > .done
