#!/usr/bin/env bash
# tools/check-layers.sh [SOURCE_ROOT]
#
# Fails when a source file includes what its layer may not see. The layers,
# lowest first, are platform/, engine/, game/, ui/, editor/ and app/, the
# program's own shell above the interface and the editor; tests/<layer>/
# stands where its layer stands. The build gives each layer an include path
# that holds only its own headers and those below, so most climbs already fail
# to compile; this check covers what an include path cannot:
#  - a header that climbs but is only ever compiled in a higher layer's files;
#  - an include that climbs by a relative or absolute path;
#  - SDL2, ENet, OpenAL, libsndfile and the POSIX networking headers, which sit
#    in the system's own folders and are found from anywhere: only platform/,
#    its tests and the renderer modules include them;
#  - Lua and libpng, which only the engine links.
# Inside game/ its folders have ranks too, for headers: a game header includes
# only headers of its own folder's rank or below, so what one folder declares
# never rests on a folder built on it. The lowest is game/sim, the world with
# its clock, generators, archive and orders, which every other folder builds
# on. A folder's sources keep the same rule where the third number of its
# entry below is 1; where it is 0 the rule holds for its headers alone, and
# its sources may include any game/ header. A new folder under game/ takes
# the rank of the nearest ranked folder above it until it is given its own.
# The build runs it before compiling the layers, and CTest runs it too.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

if [ ! -d "$root/engine" ]; then
  echo "check-layers: no engine/ folder under $root" >&2
  exit 2
fi

folders=()
for f in platform engine game ui editor app renderers programs tools tests bench fuzz; do
  [ -d "$root/$f" ] && folders+=("$root/$f")
done

find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -print0 |
  sort -z | perl -0 -e '
    use strict;
    use warnings;
    my $root = shift;
    my %rank = (platform => 0, engine => 1, game => 2, ui => 3, editor => 4, app => 5);
    my $thirdParty = qr{^(?:SDL2?/.*|SDL(?:_[A-Za-z0-9_]+)?\.h|enet/.*|AL/.*|al\.h|alc\.h|sndfile\.hh?
                         |sys/socket\.h|sys/un\.h|netinet/.*|arpa/.*|netdb\.h|ifaddrs\.h|net/.*)$}x;
    # Lowest first; the third value is 1 where the folder'"'"'s sources keep the
    # rule as well. Folders of one rank may include each other: characters/
    # and objects/ each declare a class on the other'"'"'s (a spray emitter is a
    # weapon model, a car is commandable), and the family units, the missions
    # and the players call each other (a named boss asks the missions whether
    # his offer was taken, a script reaches the family soldiers and asks for
    # the local player'"'"'s family, a player orders its family soldiers).
    # A family and its units share a rank: the family'"'"'s turn recruits its
    # prospects and drives its police and soldiers, and every unit works for,
    # pays and asks its family, so each side includes the other'"'"'s headers.
    # The session sits above the families (its server hands a leaving
    # player'"'"'s boss to the computer) and below the scripts and the family
    # units (they ask it whether the game is played alone); the game in play,
    # which brings up the map, the families and the players, is on top, and
    # with it the world'"'"'s load, step and digest, which make, update and read
    # every kind of object (the world itself is declared in game/sim). The
    # saved kinds'"'"' record descriptions (game/saveload) stand with game/sim:
    # they know the archive and plain values, and every kind reads them.
    my @gameRanks = (
      ["game/sim", 0, 1],
      ["game/saveload", 0, 1],
      ["game/core", 1, 1],
      ["game/map", 2, 1],
      ["game/characters", 3, 1], ["game/objects", 3, 1],
      ["game/units", 4, 1], ["game/families", 4, 1],
      ["game/core/session", 6, 1],
      ["game/characters/abilities", 7, 1],
      ["game/units/soldiers", 8, 1],
      ["game/units/family", 9, 1], ["game/missions", 9, 1], ["game/players", 9, 1],
      ["game/play", 10, 1],
    );
    # The rank of the folder a game path lies in: its longest ranked prefix.
    sub gameRank {
      my ($path) = @_;
      (my $folder = $path) =~ s{/[^/]*$}{};
      my ($best, $rank, $sources) = ("", undef, 0);
      for my $entry (@gameRanks) {
        my ($name, $r, $s) = @$entry;
        if (($folder eq $name || index($folder, "$name/") == 0) && length($name) > length($best)) {
          ($best, $rank, $sources) = ($name, $r, $s);
        }
      }
      return ($best, $rank, $sources);
    }
    my $engineOnly = qr{^(?:lua5\.1/.*|lua\.hpp|lua\.h|lualib\.h|lauxlib\.h|luaconf\.h|png\.h|pngconf\.h|libpng16/.*)$};
    my $status = 0;
    local $/ = "\0";
    while (my $path = <STDIN>) {
      chomp $path;
      (my $file = $path) =~ s{^\Q$root\E/}{};
      my @parts = split m{/}, $file;
      # The layer a file belongs to: its first folder, or the folder after tests/.
      my $layer = $parts[0] eq "tests" && @parts > 2 ? $parts[1] : $parts[0];
      my $own = exists $rank{$layer} ? $rank{$layer} : undef;
      my $mayUseThirdParty = $parts[0] eq "platform" || $parts[0] eq "renderers" ||
                             ($parts[0] eq "tests" && $layer eq "platform");
      my $inLayer = exists $rank{$parts[0]};
      open(my $in, "<", $path) or die "check-layers: cannot read $path\n";
      my $text = do { local $/; <$in> };
      close $in;
      # Block comments are blanked (keeping line numbers) so that an include
      # quoted in a comment does not count.
      $text =~ s{/\*.*?\*/}{ my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
      my $n = 0;
      for my $line (split /\n/, $text, -1) {
        $n++;
        next unless $line =~ /^\s*#\s*include\s*([<"])([^>"]+)[>"]/;
        my ($open, $header) = ($1, $2);
        my $close = $open eq "<" ? ">" : "\"";
        my @problems;
        if ($header =~ m{(?:^|/)\.\.(?:/|$)} || $header =~ m{^/}) {
          push @problems, "names its header by a relative or absolute path; include it from the source root";
        }
        my @h = split m{/}, $header;
        my $target = $h[0] eq "tests" && @h > 2 ? $h[1] : $h[0];
        if (defined $own && @h > 1 && exists $rank{$target} && $rank{$target} > $own) {
          push @problems, "reaches from $layer/ up into $target/, a higher layer";
        }
        if ($parts[0] eq "game" && $h[0] eq "game") {
          my ($ownFolder, $ownRank, $ownSources) = gameRank($file);
          my ($targetFolder, $targetRank) = gameRank($header);
          my $ranked = $file =~ /\.(?:h|hpp|inl)$/ || $ownSources;
          if ($ranked && defined $ownRank && defined $targetRank && $targetRank > $ownRank) {
            push @problems, "reaches from $ownFolder/ up into $targetFolder/, a folder of the game built on it";
          }
        }
        if (!$mayUseThirdParty && $header =~ $thirdParty) {
          push @problems, "is an SDL2, ENet, OpenAL, libsndfile or networking header, which only platform/ and the renderer modules include";
        }
        if ($inLayer && $parts[0] ne "engine" && $header =~ $engineOnly) {
          push @problems, "belongs to a library that only engine/ links";
        }
        for my $p (@problems) {
          print STDERR "$file:$n: #include $open$header$close $p\n";
          $status = 1;
        }
      }
    }
    exit $status;
  ' "$root" && status=0 || status=$?

if [ "$status" -eq 0 ]; then
  echo "check-layers: every include stays within its layer"
fi
exit "$status"
