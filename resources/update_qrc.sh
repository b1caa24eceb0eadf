#!/bin/sh
# Writes resources.qrc: every file of images/ as ":/<file name>", the style sheets as
# ":/qss/<name>" and the text tables as ":/texts/<name>". Names the program asks for without an
# extension are listed in "extra" as alias and file.
set -eu
cd "$(dirname "$0")"
extra="wqlb_student_checkbox_0 images/checkbox_0.png
wqlb_student_checkbox_2 images/checkbox_2.png
CloudSpace/cloud_icon_file_selected_normal.png images/checkbox_2.png
CloudSpace/cloud_icon_file_disselected_normal.png images/checkbox_0.png
CloudSpace/cloud_icon_pause.png images/cloud_icon_pause.png
CloudSpace/cloud_icon_unpause.png images/cloud_icon_unpause.png
CloudSpace/cloud_icon_arrow_fold.png images/cloud_icon_arrow_fold.png
CloudSpace/cloud_icon_arrow_unfold.png images/cloud_icon_arrow_unfold.png
CloudSpace/cloud_icon_none_file.png images/cloud_icon_none_file.png
CloudSpace/cloud_icon_save_to_here.png images/cloud_icon_save_to_here.png
CloudSpace/search_magnifier.png images/search.png"
{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '<qresource prefix="/">'
  for f in images/*; do
    echo "  <file alias=\"$(basename "$f")\">$f</file>"
  done
  echo "$extra" | while read -r alias file; do
    echo "  <file alias=\"$alias\">$file</file>"
  done
  echo '</qresource>'
  echo '<qresource prefix="/qss">'
  for f in qss/*.qss; do
    echo "  <file alias=\"$(basename "$f")\">$f</file>"
  done
  echo '</qresource>'
  echo '<qresource prefix="/texts">'
  for f in texts/*; do
    echo "  <file alias=\"$(basename "$f")\">$f</file>"
  done
  echo '</qresource>'
  echo '</RCC>'
} > resources.qrc
