function main()
  for (var i = 0; 1; i++)
  end
end
