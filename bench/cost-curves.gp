# The cost curves of kade_bench --curves: reader, inih and writer against
# the slots in use, and the line editor against the file size.
#   gnuplot -e "data='curves.tsv'; output='cost-curves.svg'" cost-curves.gp
set terminal svg size 1000,420 dynamic font "sans,12" background rgb "white"
set output output
set datafile separator "\t"
set key top left
set grid
set multiplot layout 1,2

set title "Configuration file, full-table model"
set xlabel "slots in use in every table"
set ylabel "microseconds"
set xrange [0:15]
set yrange [0:*]
plot data using ($2):(strcol(1) eq "reader" ? $3/1000 : 1/0) with linespoints title "reader", \
     data using ($2):(strcol(1) eq "inih" ? $3/1000 : 1/0) with linespoints title "inih (baseline)", \
     data using ($2):(strcol(1) eq "writer" ? $3/1000 : 1/0) with linespoints title "writer"

set title "Line editor on CONFIG.SYS"
set xlabel "file size (KiB)"
set ylabel "microseconds"
set xrange [0:61]
plot data using ($2/1024):(strcol(1) eq "editor" ? $3/1000 : 1/0) with linespoints title "load, find, replace, save", \
     data using ($2/1024):(strcol(1) eq "editor_edit" ? $3/1000 : 1/0) with linespoints title "find and replace in the text"

unset multiplot
