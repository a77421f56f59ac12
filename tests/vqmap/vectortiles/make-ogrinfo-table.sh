#!/bin/sh
# Writes ogrinfo-real-world.txt: GDAL's MVT reader (ogrinfo, gdal-bin 3.6) on every real-world tile
# of the fixture package, one row per layer: tile, layer, feature count, GDAL's geometry type.
# Run once by hand: sh make-ogrinfo-table.sh > ogrinfo-real-world.txt
set -eu
root=${VQMAP_MVT_FIXTURES:-$HOME/.cache/vqmap-test-material/node_modules/@mapbox/mvt-fixtures}/real-world
echo "# made by make-ogrinfo-table.sh: ogrinfo -ro -al -so TILE per real-world tile (GDAL $(gdal-config --version))"
echo "# tile<TAB>layer<TAB>features<TAB>geometry"
cd "$root"
for tile in */*.mvt */*.mvt.gz; do
    ogrinfo -ro -al -so "$tile" | awk -v tile="$tile" '
        /^Layer name: / { name = substr($0, 13) }
        /^Geometry: / { geometry = substr($0, 11) }
        /^Feature Count: / { printf "%s\t%s\t%s\t%s\n", tile, name, substr($0, 16), geometry }'
done
