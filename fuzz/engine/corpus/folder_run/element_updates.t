var g = array()
function main()
  var counts = array()
  var grid = array(array(1, 2), array(3, 4))
  var seq = array[3](1, 2, 3)
  var copy = counts
  var seed = 7
  var d = 1.5
  for (var i = 0; i < 40; i++)
    seed = (seed * 1103 + 12345) % 1000003
    var word = "w" & (seed % 7)
    counts[word] = counts[word] + 1
    counts[word] = counts[word] * 2 - i / 3
    counts[i] = counts[i] % 5
    grid[i % 2][1] = grid[i % 2][1] + d
    seq[2] = -seq[2] + seq[2] * 3
    copy = counts
    var tag = word & "-" & i & d & (i / 4) & -seed
    g[tag] = 1
  end
  return counts["w3"] & "|" & copy["w3"] & "|" & grid[1][1] & "|" & seq[2]
end
