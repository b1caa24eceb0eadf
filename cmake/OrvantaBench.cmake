# Benchmarks are built with the project and run by hand: build/bin/bench_<name>
function(orvanta_add_bench name)
  add_executable(${name} ${ARGN})
  orvanta_target(${name})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
endfunction()
