#!/bin/sh
# Renders the SVG sources in svg/ to the PNG and GIF files in images/ (ImageMagick's convert).
# "@C@" and "@B@" in a source are colour slots, filled per variant below. Run after editing svg/;
# the output is committed so that the build needs no ImageMagick.
set -eu
cd "$(dirname "$0")"
out=images
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# render SOURCE OUTPUT [COLOUR [BACKGROUND]]
render() {
  sed -e "s/@C@/${3:-#FFFFFF}/g" -e "s/@B@/${4:-none}/g" "svg/$1.svg" > "$tmp/$1.svg"
  convert -background none "$tmp/$1.svg" "PNG32:$out/$2"
}

# Bottom menu of the home window: normal (light grey) and checked (accent blue).
for name in olcr_begin capture record share layout annotation whiteboard activity more \
            layout_auto layout_1 layout_exit; do
  render "bm_$name" "bottom_menu_${name}_normal.png" "#C8CDD6"
  render "bm_$name" "bottom_menu_${name}_checked.png" "#0078FF"
  render "bm_$name" "bottom_menu_${name}_disabled.png" "#5A6273"
done

render head_min head_min.png "#C8CDD6"
render head_max head_max.png "#C8CDD6"
render head_close head_close.png "#C8CDD6"
render head_close head_close_dark.png "#333333"
render head_menu head_menu.png "#C8CDD6"
render arrow_down arrow_down_white.png "#FFFFFF"
render icon_more_20px icon_more_20px_normal.png "#8A92A0" "#F1F3F6"
render icon_more_20px icon_more_20px_pressed.png "#FFFFFF" "#0078FF"

for name in icon_warning bg_device device_using icon_visitor checkbox_0 checkbox_2 pin_delete \
            player_no_source pip_move_rect icon_delete_white_normal icon_live_willend search sender_btn; do
  render "$name" "$name.png"
done

# Thumbnail overlays of the source lists and the app list.
render surface_frame surface_hover.png "#C8CDD6"
render surface_frame surface_pressed.png "#0078FF" "rgba(0,120,255,0.25)"
render third_app_frame third_app_hover.png "#C8CDD6"
render third_app_frame third_app_pressed.png "#0078FF" "rgba(0,120,255,0.20)"
# Broadcast button of the group list: off (grey) and on (blue), each normal, hovered and pressed.
render boardcast boardcast_normal.png "#C8CDD6" "#2C3342"
render boardcast boardcast_hover.png "#FFFFFF" "#3A4356"
render boardcast boardcast_pressed.png "#FFFFFF" "#4A5263"
render boardcast boardcast_checked_normal.png "#FFFFFF" "#0078FF"
render boardcast boardcast_checked_hover.png "#FFFFFF" "#1A86FF"
render boardcast boardcast_checked_pressed.png "#FFFFFF" "#005FCC"
for name in surface_selected surface_offline surfacelist_surface_none disk_file_ppt disk_folder disk_next_normal \
            icon_bookmark_normal icon_normal_top photos_video_play_small welcome_icon; do
  render "$name" "$name.png"
done

# Buttons of the surface toolbar: normal (light grey) and checked (accent blue).
for name in linkage back previous next backward forward refresh play pause camera_pos_ctrl camera_pos_list \
            volume volume_off loop rotate wqlb_clear wqlb_list extend_screen; do
  render "tb_$name" "toolbar_${name}_normal.png" "#C8CDD6"
  render "tb_$name" "toolbar_${name}_checked.png" "#0078FF"
done

# The sender screen's animation: four frames, the last held longer.
for i in 0 1 2 3; do
  cp "svg/cast_frame_$i.svg" "$tmp/cast_frame_$i.svg"
  convert -background none "$tmp/cast_frame_$i.svg" "PNG32:$tmp/cast_frame_$i.png"
done
convert -dispose background -loop 0 -delay 35 "$tmp/cast_frame_0.png" "$tmp/cast_frame_1.png" \
  "$tmp/cast_frame_2.png" -delay 70 "$tmp/cast_frame_3.png" "$out/login_cast_icon.gif"

# Camera lists: the cell's action button, the chooser's marks, the empty slot, the discovery row and
# its searching animation (the dot of camera_search.svg going round the ring in eight steps).
render camera_action camera_device_action_normal.png "#FFFFFF"
render camera_action camera_device_action_hover.png "#0078FF"
render camera_action camera_device_action_pressed.png "#005BC4"
render select_checked answer_write_select_checked.png
render select_normal answer_write_select_normal.png
render icon_add_camera icon_add_camera_normal.png "#FFFFFF"
render camera_discovered_item camera_discovered_item_normal.png
frames=""
for i in 0 1 2 3 4 5 6 7; do
  xy=$(awk -v i="$i" 'BEGIN { a = i * 3.14159265 / 4; printf "%.1f %.1f", 110 + 80 * sin(a), 110 - 80 * cos(a) }')
  sed -e "s/@X@/${xy% *}/" -e "s/@Y@/${xy#* }/" svg/camera_search.svg > "$tmp/camera_search_$i.svg"
  # Opaque frames: the searching page is white, and GIF transparency leaves traces of earlier frames.
  convert -background white "$tmp/camera_search_$i.svg" -flatten "PNG24:$tmp/camera_search_$i.png"
  frames="$frames $tmp/camera_search_$i.png"
done
# shellcheck disable=SC2086
convert -dispose none -loop 0 -delay 12 $frames "$out/camera_add_search.gif"

echo "rendered $(ls "$out" | wc -l) files into $out/"
./update_qrc.sh
