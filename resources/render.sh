#!/bin/sh
# Renders the SVG sources in svg/ to the PNG and GIF files in images/ (librsvg's rsvg-convert draws,
# ImageMagick's convert mirrors and animates). Colours are the theme's (resources/qss/theme.qss).
# "@C@" and "@B@" in a source are colour slots, filled per variant below. Run after editing svg/;
# the output is committed so that the build needs no ImageMagick.
set -eu
cd "$(dirname "$0")"
out=images
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# svg_png SVG PNG [SCALE]: a transparent picture, SCALE times the source's size (default 1).
svg_png() {
  rsvg-convert --zoom "${3:-1}" -o "$2" "$1"
}
# svg_png_white SVG PNG: an opaque picture on white (frames of GIF animations).
svg_png_white() {
  rsvg-convert -b white -o "$tmp/opaque.png" "$1"
  convert "$tmp/opaque.png" -flatten "PNG24:$2"
}

# render SOURCE OUTPUT [COLOUR [BACKGROUND [SCALE]]]
render() {
  sed -e "s/@C@/${3:-#FFFFFF}/g" -e "s/@B@/${4:-none}/g" "svg/$1.svg" > "$tmp/$1.svg"
  svg_png "$tmp/$1.svg" "$out/$2" "${5:-1}"
}

# Bottom menu of the home window: normal (light grey) and checked (accent blue).
for name in olcr_begin capture record share layout annotation whiteboard activity more \
            layout_auto layout_1 layout_exit; do
  render "bm_$name" "bottom_menu_${name}_normal.png" "#CCCCCC"
  render "bm_$name" "bottom_menu_${name}_checked.png" "#0078FF"
  render "bm_$name" "bottom_menu_${name}_disabled.png" "#666666"
done

render head_min head_min.png "#CCCCCC"
render head_max head_max.png "#CCCCCC"
render head_close head_close.png "#CCCCCC"
render head_close head_close_dark.png "#333333"
render head_menu head_menu.png "#CCCCCC"
render arrow_down arrow_down_white.png "#FFFFFF"
# Standard controls of the theme: drop-down arrow (@text-muted: it reads 3:1 and more on white),
# radio buttons, disabled check box.
render arrow_down arrow_down_grey.png "#666666"
convert images/arrow_down_grey.png -flip -define png:exclude-chunk=date,time PNG32:images/arrow_up_grey.png
render radio_0 radio_0.png "#999999"
render radio_2 radio_2.png "#0078FF"
render radio_2 radio_2_disabled.png "#CCCCCC"
render radio_disabled radio_disabled.png
# On/off settings are switches: a round knob on a track, left and grey when off, right and blue
# when on; lighter while disabled.
switch_picture() {  # OUTPUT TRACK KNOB KNOB-CENTRE
  sed -e "s/@C@/$2/g" -e "s/@B@/$3/g" -e "s/@X@/$4/g" svg/switch.svg > "$tmp/switch.svg"
  svg_png "$tmp/switch.svg" "$out/$1"
}
switch_picture switch_off.png "#CCCCCC" "#FFFFFF" 10
switch_picture switch_on.png "#0078FF" "#FFFFFF" 26
switch_picture switch_off_disabled.png "#DDDDDD" "#FFFFFF" 10
switch_picture switch_on_disabled.png "#7FBBFF" "#FFFFFF" 26
render checkbox_disabled checkbox_disabled.png
# The cloud page's view toggle: grid cells and rows.
render view_cells view_cells.png "#666666"
render view_rows view_rows.png "#666666"
# Round "+" (new folder) and upload buttons of the cloud page.
render icon_plus icon_plus_accent.png "#0078FF"
# The steppers' signs, minus as wide as plus; faint while disabled.
render icon_minus icon_minus_accent.png "#0078FF"
render icon_minus icon_minus_faint.png "#CCCCCC"
render icon_plus icon_plus_faint.png "#CCCCCC"
render icon_upload icon_upload_accent.png "#0078FF"
# Previous and next of the picture viewer (next is the mirror image).
render chevron chevron_previous.png "#333333"
render chevron chevron_previous_disabled.png "#CCCCCC"
convert images/chevron_previous.png -flop -define png:exclude-chunk=date,time PNG32:images/chevron_next.png
convert images/chevron_previous_disabled.png -flop -define png:exclude-chunk=date,time PNG32:images/chevron_next_disabled.png
# The camera pad's zoom and save buttons: white, grey while disabled.
for name in plus minus save_check; do
  render "icon_$name" "icon_${name}_white.png" "#FFFFFF"
  render "icon_$name" "icon_${name}_disabled.png" "#999999"
done
render icon_more_20px icon_more_20px_normal.png "#999999" "#F1F1F1"
render icon_more_20px icon_more_20px_pressed.png "#FFFFFF" "#0078FF"

# The picture of a toast that reports a success (the theme's green).
render icon_success icon_success.png "#2CC55E"

for name in icon_warning bg_device device_using icon_visitor checkbox_0 checkbox_2 pin_delete \
            player_no_source pip_move_rect icon_delete_white_normal icon_live_willend search sender_btn sender_btn_stop; do
  render "$name" "$name.png"
done
# The cloud lists' tick boxes: the theme's box inside a 30 px target, clear of a cell's file icon.
render cloud_check_off cloud_check_off.png
render cloud_check_on cloud_check_on.png

# Thumbnail overlays of the source lists and the app list.
render surface_frame surface_hover.png "#CCCCCC"
render surface_frame surface_pressed.png "#0078FF" "rgba(0,120,255,0.25)"
render third_app_frame third_app_hover.png "#CCCCCC"
render third_app_frame third_app_pressed.png "#0078FF" "rgba(0,120,255,0.20)"
# The mark over the dark square of an app whose icon the box cannot give.
render app_no_icon app_no_icon.png "#999999" none 2
# Broadcast button of the group list: off (grey) and on (blue), each normal, hovered and pressed.
render boardcast boardcast_normal.png "#CCCCCC" "#333333"
render boardcast boardcast_hover.png "#FFFFFF" "#444444"
render boardcast boardcast_pressed.png "#FFFFFF" "#666666"
render boardcast boardcast_checked_normal.png "#FFFFFF" "#0078FF"
render boardcast boardcast_checked_hover.png "#FFFFFF" "#3288E8"
render boardcast boardcast_checked_pressed.png "#FFFFFF" "#0058B3"
for name in surface_selected surface_offline surfacelist_surface_none disk_file_ppt disk_folder disk_next_normal \
            icon_normal_top photos_video_play_small welcome_icon; do
  render "$name" "$name.png"
done
# The bookmark globe is shown larger than its source: drawn at twice the size and scaled down smoothly.
render icon_bookmark_normal icon_bookmark_normal.png "" "" 2

# Cloud space: file types, transfer buttons, fold arrows and empty views.
for name in cloud_file_folder cloud_file_picture cloud_file_video cloud_file_audio cloud_file_document \
            cloud_file_other cloud_icon_pause cloud_icon_unpause cloud_icon_none_file cloud_icon_save_to_here; do
  render "$name" "$name.png"
done
render cloud_icon_arrow cloud_icon_arrow_fold.png "#999999"
render cloud_space_tlmr_icon cloud_space_tlmr_icon.png
render cloud_icon_arrow_right cloud_icon_arrow_unfold.png "#999999"
render browser_back browser_back_normal.png "#333333"
# The same chevron on the dark source panels.
render browser_back browser_back_light.png "#FFFFFF"

# Buttons of the surface toolbar: normal (light grey) and checked (accent blue).
for name in linkage back previous next backward forward refresh play pause camera_pos_ctrl camera_pos_list \
            volume volume_off loop rotate wqlb_clear wqlb_list extend_screen; do
  render "tb_$name" "toolbar_${name}_normal.png" "#CCCCCC"
  render "tb_$name" "toolbar_${name}_checked.png" "#0078FF"
done

# The sender screen's animation: four frames, the last held longer.
for i in 0 1 2 3; do
  cp "svg/cast_frame_$i.svg" "$tmp/cast_frame_$i.svg"
  svg_png "$tmp/cast_frame_$i.svg" "$tmp/cast_frame_$i.png"
done
convert -dispose background -loop 0 -delay 35 "$tmp/cast_frame_0.png" "$tmp/cast_frame_1.png" \
  "$tmp/cast_frame_2.png" -delay 70 "$tmp/cast_frame_3.png" "$out/login_cast_icon.gif"

# Extension displays page: add button, receiver tiles, the tile's action button, the discovery window.
render icon_add icon_add_normal.png "#0078FF" "#FFFFFF"
render icon_add icon_add_hover.png "#3288E8" "#E9F4FE"
render icon_add icon_add_pressed.png "#FFFFFF" "#0078FF"
# A receiver's state: a blue screen when online, a grey one struck through when offline.
render extend_display settings_extend_display_online.png "#0078FF" "none"
render extend_display settings_extend_display_offline.png "#999999" "#999999"
render camera_device_action camera_device_action_normal.png "#CCCCCC" "none"
render camera_device_action camera_device_action_hover.png "#FFFFFF" "#666666"
render camera_device_action camera_device_action_pressed.png "#FFFFFF" "#0078FF"
render extend_display_discovered_item extend_display_discovered_item_normal.png
# The searching animation: a ring that grows and fades.
frames=""
for i in 0 1 2 3 4 5; do
  sed -e "s/@R@/$((44 + i * 12))/" -e "s/@O@/0.$((9 - i))/" svg/extend_display_search.svg > "$tmp/search_$i.svg"
  svg_png "$tmp/search_$i.svg" "$tmp/search_$i.png"
  frames="$frames $tmp/search_$i.png"
done
convert -dispose background -loop 0 -delay 15 $frames "$out/extend_display_search.gif"
# Inspection dialog: cell icons, stream directions, the info button, and one legend icon per line colour.
render_inspect() {
  for name in memory disk cpu network video audio; do
    render "inspect_$name" "icon_devcie_$name.png" "#0078FF"
  done
  render inspect_upload icon_device_upload.png "#0078FF"
  render inspect_download icon_device_download.png "#1A7F37"
  render inspect_info icon_inspect_info.png "#999999"
  for colour in 0078FF 2CC55E F5A623; do
    render inspect_upload "icon_upload_$colour.png" "#$colour"
    render inspect_download "icon_download_$colour.png" "#$colour"
  done
}
render_inspect
# Camera lists (the cell's action button is the extension tile's): the chooser's marks, the empty slot, the discovery row and
# its searching animation (the dot of camera_search.svg going round the ring in eight steps).
# Answers of a running question: the picked student's badge, the default head, the cell's cast icon.
render answer_student_bg answer_student_bg.png
render icon_default_sign_headimg icon_default_sign_headimg.png
render write_cast answer_write_cast_normal.png "#666666" "#FFFFFF"
render write_cast answer_write_cast_pressed.png "#FFFFFF" "#0078FF"
render select_checked answer_write_select_checked.png
render select_normal answer_write_select_normal.png
render icon_add_camera icon_add_camera_normal.png "#FFFFFF"
render camera_discovered_item camera_discovered_item_normal.png
frames=""
for i in 0 1 2 3 4 5 6 7; do
  xy=$(awk -v i="$i" 'BEGIN { a = i * 3.14159265 / 4; printf "%.1f %.1f", 110 + 80 * sin(a), 110 - 80 * cos(a) }')
  sed -e "s/@X@/${xy% *}/" -e "s/@Y@/${xy#* }/" svg/camera_search.svg > "$tmp/camera_search_$i.svg"
  # Opaque frames: the searching page is white, and GIF transparency leaves traces of earlier frames.
  svg_png_white "$tmp/camera_search_$i.svg" "$tmp/camera_search_$i.png"
  frames="$frames $tmp/camera_search_$i.png"
done
# shellcheck disable=SC2086
convert -dispose none -loop 0 -delay 12 $frames "$out/camera_add_search.gif"

echo "rendered $(ls "$out" | wc -l) files into $out/"
./update_qrc.sh

# Kind icons of the disk browser's file rows while their thumbnail loads, and the broken-file icon.
# The rows draw them into a 58 x 48 box: they get that canvas, so that they are not stretched.
kind_canvas() {
  convert "$out/$1" -background none -gravity center -extent 58x48 -define png:exclude-chunk=date,time "PNG32:$out/$1"
}
for kind in picture video audio document other; do
  render "cloud_file_$kind" "file_kind_$kind.png"
  kind_canvas "file_kind_$kind.png"
done
render file_kind_damaged file_kind_damaged.png
kind_canvas file_kind_damaged.png

# File menu of the source panel.
for name in photo udisk cloud_disk hard_disk cast local cloud home; do
  render "file_menu_$name" "file_menu_$name.png" "#CCCCCC"
done
# Settings window menu: grey glyph on the menu's surface, white glyph on the accent when checked.
for name in personal time wifi orvanta storage record input_output display group camera extend_display wqlb \
            centermanager campus olcr inspect rtmp recordcourse app_manage settings; do
  render "settings_menu_$name" "icon_${name}_normal.png" "#999999" "rgba(0,0,0,0)"
  render "settings_menu_$name" "icon_${name}_pressed.png" "#FFFFFF" "#0078FF"
done
# The QR share and the sending of files to groups.
render send_file_failed send_file_failed.png
render send_file_success send_file_success.png
render wqlb_teacher_mask_selected wqlb_teacher_mask_selected.png
render wqlb_calss_item wqlb_calss_item_normal.png "#333333"
render wqlb_calss_item wqlb_calss_item_selected.png "#007CFF"
# Teacher-pen list and class import: the partial check mark, the folder and template rows, the template's picture.
render checkbox_1 wqlb_student_checkbox_1.png
render wqlb_class_import_dir wqlb_class_import_dir.png
render wqlb_class_import_excel wqlb_class_import_excel.png
render wqlb_import_format wqlb_import_format.png
render qr_share_sharing qr_share_sharing.png
render qr_share_network_error qr_share_network_error.png
render qr_share_upload_failed qr_share_upload_failed.png
frames=""
for i in 0 1 2 3 4 5 6 7 8 9 10 11; do
  # The moving quarter of the ring as points: from i * 30 degrees clockwise from the top, a point
  # every 3 degrees.
  points=$(awk -v from="$((i * 30))" 'BEGIN { for (k = 0; k <= 30; k++) { a = (from + 3 * k) * 3.14159265 / 180;
    printf "%.2f,%.2f ", 88 + 76 * sin(a), 88 - 76 * cos(a) } }')
  sed -e "s/@P@/$points/" svg/qr_share_upload.svg > "$tmp/qr_share_upload_$i.svg"
  # Opaque frames on the dialog's white: GIF transparency leaves traces of earlier frames.
  svg_png_white "$tmp/qr_share_upload_$i.svg" "$tmp/qr_share_upload_$i.png"
  frames="$frames $tmp/qr_share_upload_$i.png"
done
# shellcheck disable=SC2086
convert -dispose none -loop 0 -delay 8 $frames "$out/qr_share_upload.gif"

# The activity notices.
render activity_none_course activity_none_course.png "#999999"
render activity_none_feedback activity_none_feedback.png "#999999"
render activity_no_permission activity_no_permission.png "#999999"

# School platform: room cards, empty pages, the running lesson and the saved-account remove button.
render kl_classroom kl_classroom_icon.png "#0078FF"
render kl_meetingroom kl_mettingroom_icon.png "#0078FF"
render kl_no_room kl_no_room_icon.png "#DDDDDD"
render kl_no_lesson kl_no_lesson_icon.png "#DDDDDD"
render kl_course_detail kl_course_detail_icon.png "#0078FF"
# Wi-Fi list rows: signal levels (filled bars blue, the rest light), lock, information button, arrow.
for level in 1 2 3 4; do
  render "wifi_signal_level$level" "icon_wifi_signal_level$level.png" "#0078FF" "#DDDDDD"
done
render wifi_lock icon_wifi_lock.png "#999999"
render wifi_info icon_wifi_info.png "#0078FF"
render wifi_arrow icon_wifi_arrow.png "#999999"
# Sign-in badges (signed in: green; not yet: white with a line), their hover and the in-class
# panel's add-course sign.
render sign_icon sign_icon_green.png "#1A7F37" "#1A7F37"
render sign_icon sign_icon_white.png "#FFFFFF" "#DDDDDD"
render sign_bg_hover sign_bg_hover.png "#F1F1F1" "#DDDDDD"
render add_course having_class_add_course.png "#0078FF"
# The cloud login's saved-account rows (remove button) and the school chooser's cards.
render login_remove_account login_remove_account_normal.png "#999999"
render login_remove_account login_remove_account_pressed.png "#333333"
render edu_school_icon edu_school_icon.png "#FFFFFF" "#0078FF"
# Wallpaper browser: the current preset's mark, a folder, and the hover and press frames of a cell.
render photos_selected photos_selected.png
render wallpaper_folder wallpaper_folder.png
render image_overlay image_hover.png "#0078FF" "none"
render image_overlay image_pressed.png "#0078FF" "rgba(0,0,0,0.25)"
# The in-class room: row backgrounds (online, offline), the master's and a member's badge and the
# member microphone by state.
render olcr_row olcr_in_class_online.png "#DDDDDD" "#FFFFFF"
render olcr_row olcr_in_class_offline.png "#DDDDDD" "#F1F1F1"
render olcr_badge course_local_normal.png "#0078FF"
render olcr_badge icon_course_slave_bg.png "#2CC55E"
# An open microphone is blue; a muted one grey with a red stroke; an offline member's all light grey.
for state in normal:#0078FF hover:#3288E8 pressed:#0058B3 disable:#CCCCCC; do
  render olcr_mic_on "olcr_mic_on_${state%%:*}.png" "${state#*:}"
done
for state in normal:#666666:#D0021B hover:#333333:#D0021B pressed:#232323:#D0021B disable:#CCCCCC:#CCCCCC; do
  colours=${state#*:}
  render olcr_mic_off "olcr_mic_off_${state%%:*}.png" "${colours%%:*}" "${colours#*:}"
done
# Remote member tiles: the notices, the camera by source and the microphone.
render member_offline icon_member_offline.png "#999999"
render member_leaved icon_member_leaved.png "#999999"
render member_no_picture icon_member_no_picture.png "#999999"
# The remote display editor's empty grid.
render wait_member_to_join icon_wait_member_to_join.png "#999999"
render video_source_teacher icon_video_source_teacher.png "#FFFFFF" "rgba(0,0,0,0.55)"
render video_source_student icon_video_source_student.png "#FFFFFF" "rgba(0,0,0,0.55)"
render video_source_platform icon_video_source_platform.png "#FFFFFF" "rgba(0,0,0,0.55)"
# The same people, small, as the role badge in a camera cell's bar.
render video_source_teacher camera_role_teacher.png "#FFFFFF" none 0.6
render video_source_student camera_role_student.png "#FFFFFF" none 0.6
# A camera without a role: a grey camera, no person.
render camera_role_none camera_role_none.png "#CCCCCC" none 0.6
render mic_status icon_mic_status_on.png "#FFFFFF" "rgba(0,0,0,0.55)"
render mic_status_off icon_mic_status_off.png "#FFFFFF" "rgba(0,0,0,0.55)"
# The volume dialog's speaker and microphone (mute) buttons, dark enough on its white to read as live.
render tb_volume volume_dialog_speaker.png "#666666"
render mic_status volume_dialog_mic.png "#666666" "none"
render toolbar_mic_off toolbar_mic_off_checked.png "#0078FF"
# Row buttons of the RTMP lists (delete) and the server test's spinner.
render icon_delete_round icon_delete_blue_normal.png "#0078FF" "#FFFFFF"
render icon_delete_round icon_delete_blue_hover.png "#3288E8" "#E9F4FE"
render icon_delete_round icon_delete_blue_pressed.png "#FFFFFF" "#0078FF"
frames=""
for i in 0 1 2 3 4 5 6 7 8 9 10 11; do
  points=$(awk -v from="$((i * 30))" 'BEGIN { for (k = 0; k <= 30; k++) { a = (from + 3 * k) * 3.14159265 / 180;
    printf "%.2f,%.2f ", 10 + 7.5 * sin(a), 10 - 7.5 * cos(a) } }')
  sed -e "s/@P@/$points/" svg/loading20x20.svg > "$tmp/loading20x20_$i.svg"
  svg_png_white "$tmp/loading20x20_$i.svg" "$tmp/loading20x20_$i.png"
  frames="$frames $tmp/loading20x20_$i.png"
done
# shellcheck disable=SC2086
convert -dispose none -loop 0 -delay 8 $frames "$out/loading20x20.gif"
# Course pages: the empty lesson list, the class cards of the apply page (normal, hover, selected)
# and the confirmation's course book.
render olcr_course_no_lesson olcr_course_no_lesson.png "#DDDDDD"
render olcr_choose_class_bg olcr_choose_class_bg_normal.png "#DDDDDD" "#FFFFFF"
render olcr_choose_class_bg olcr_choose_class_bg_hover.png "#0078FF" "#FFFFFF"
render olcr_choose_class_bg olcr_choose_class_bg_selected.png "#0078FF" "#E9F4FE"
render olcr_join_course_confirm_icon olcr_join_course_confirm_icon.png "#0078FF"
# Storage page: the hard and cloud disk rows and the cloud disk chooser's tiles (normal, selected,
# selected under the pointer).
render settings_disk_hard icon_hard_disk.png "#0078FF"
render settings_disk_cloud icon_cloud_disk.png "#0078FF"
render cloud_disk_add icon_cloud_disk_add_normal.png "#999999"
render cloud_disk_add icon_cloud_disk_add_selected.png "#0078FF"
render cloud_disk_add icon_cloud_disk_add_selected_hover.png "#0058B3"
# Pictures of the recording layout preview: a picture without a camera, and a camera off line.
render camera_picture_none nosignal.png "#999999" "#232323"
render camera_picture_offline video_camera_off_line.png "#999999" "#232323"
# The recording layout buttons: normal and checked.
for name in 1_0 2_0 2_1 2_2 3_1; do
  render "record_layout_$name" "record_layout_${name}_normal.png" "#999999" "#FFFFFF"
  render "record_layout_$name" "record_layout_${name}_checked.png" "#0078FF" "#E9F4FE"
done
# Lesson statistics and course creation: a card's stem before its picture arrives, the creation's
# failure sign and its waiting animation (one dot of three lit in turn).
render question_default_bg question_default_bg.png
render create_course_failed create_course_failed.png
frames=""
for i in 0 1 2; do
  a="#E9F4FE"; b="#E9F4FE"; c="#E9F4FE"
  case $i in 0) a="#0078FF" ;; 1) b="#0078FF" ;; 2) c="#0078FF" ;; esac
  sed -e "s/@A@/$a/" -e "s/@B@/$b/" -e "s/@C@/$c/" svg/create_course_loading.svg > "$tmp/create_course_loading_$i.svg"
  svg_png_white "$tmp/create_course_loading_$i.svg" "$tmp/create_course_loading_$i.png"
  frames="$frames $tmp/create_course_loading_$i.png"
done
# shellcheck disable=SC2086
convert -dispose none -loop 0 -delay 30 $frames "$out/create_course_loading.gif"
